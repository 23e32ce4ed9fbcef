/*
 * Tests Page_Postcard by itself on a small fixture world, with a stub camera and the question
 * page's part played by direct calls. The fixture builds settings, cities, menu and page, then
 * sets the load time and the due time so that a card is ready. From there Mail brings the card,
 * Take taps it and reports the question done, and MailAgain puts it away and brings it back on a
 * chosen question. Nearly all results sit in static members, so the destructor has to clear them
 * for the next test.
 */
#include "quiz/Page_Postcard.h"

#include "TestRuntime.h"

#include "core/CameraHooks.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "quiz/QuestionSheet.h"
#include "quiz/QuizComponents.h"
#include "world/City.h"
#include "world/CityController.h"

#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Localization.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiTexture.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using game::GameState;
using game::Page_Postcard;
using Stage = Page_Postcard::Stage;
using Reference = Page_Postcard::QuestionReference;

namespace {

constexpr double Hour = 3600;
constexpr double Minute = 60;

// Tells the page that the board is showing and no camera move is under way, which lets postcards
// come. The other calls do nothing or report that there is no camera.
class BoardCamera final : public game::CameraHooks {
public:
    bool IsGameBoardActive() override { return true; }
    bool IsLerping() override { return false; }
    void UpdateCameraPos() override {}
    bool HideGameStateUIOverride() override { return false; }
    std::optional<float> Altitude() override { return std::nullopt; }
    bool Exists() override { return false; }
    std::optional<GeoPoint> GeoPosition() override { return std::nullopt; }
    void SetGeoPosition(GeoPoint) override {}
    void FlyTo(GeoPoint, float, game::Interpolate::Mode) override {}
    void ApplyFocusToGlobe() override {}
    void CenterCameraOnPlayer() override {}
    void SetSolarLongitude(float) override {}
};

// Counts captured lines that are of warning level and contain the text; the same words logged as
// an error do not count.
int Warnings(const engine::Log::Capture& log, std::string_view part)
{
    return int(std::count_if(log.Lines().begin(), log.Lines().end(), [&](const auto& line) {
        return line.level == engine::LogLevel::Warning && line.text.find(part) != std::string::npos;
    }));
}

// Cairo's sheet has 12 questions in English and German, some with a tiny, a broken or a missing
// picture; Delhi's has 2 and Empty's none; the other listed cities have no sheet at all. The board
// allows postcards; the save was loaded an hour ago and the next postcard is due.
class Postcard : public TestRuntime {
protected:
    Postcard()
    {
        engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/quiz/postcard");
        engine::Localization::Load({{"key", "en", "de"}, {"yes", "yes", "ja"}});
        game::RegisterQuizComponents();
        game::Hook<game::CameraHooks>::Set(&camera);
        settings = &engine::SceneObject::Create("Settings").AddComponent<game::GameSettings>();
        settings->SetInstance(settings);
        // The 20 hours in the tests' time sums come from here.
        settings->hoursBetweenDailyChallenge = 20;
        for (const char* name : {"Cairo", "Delhi", "Rome", "Empty"})
            cities.push_back(&engine::SceneObject::Create(name).AddComponent<game::City>());
        // Some tests pick cities by position: cities[1] is Delhi and cities[3] is Empty.
        game::CityController::listCities = cities;

        auto& menuObject = engine::SceneObject::Create("Menu");
        // Switched off before the component is added, so that Menu joins an inactive object; the
        // tests need just its instance and state.
        menuObject.SetActive(false);
        game::Menu::instance = &menuObject.AddComponent<game::Menu>();
        game::Menu::SetState(game::Menu::State::Overview_Travel);

        auto& object = engine::SceneObject::Create("Page_Postcard");
        postcard = &object.AddComponent<Page_Postcard>();
        auto& picture = engine::SceneObject::Create("PICTURE");
        picture.GetNode().SetParent(&object.GetNode());
        // The page gets its picture widget by hand, before InitSelf runs.
        postcard->texImage = &picture.AddComponent<engine::UiTexture>();
        postcard->InitSelf();
        Step();
        // An hour since loading is well past the first minute, and a due time equal to now already
        // counts as ready.
        GameState::loadTime = Now().AddSeconds(-Hour);
        GameState::timeOfNextPostcard = Now();
    }
    ~Postcard() override
    {
        // The runtime ends before the static state is cleared. The hook points at the member
        // camera, which is still alive while this body runs.
        runtime.reset();
        Page_Postcard::Reset();
        game::QuestionSheet::Reset();
        game::CityController::Reset();
        GameState::Reset();
        game::GameSettings::Reset();
        game::Menu::Reset();
        game::Hook<game::CameraHooks>::Reset();
    }

    static engine::DateTime Now() { return engine::WallClock::Now(); }

    // The arrival checks' call, and the postcard shown to its end.
    void Mail()
    {
        Page_Postcard::CheckForMail();
        Step(45);
    }

    // The open postcard put away, then brought again on the question kept or the one given.
    void MailAgain(std::optional<Reference> reference = std::nullopt)
    {
        // A card that never came is already OFF and has nothing to hide. The reference is replaced
        // after hiding and right before the check, so the check resolves exactly that one; without
        // an argument the held reference is resolved again.
        if (Page_Postcard::stage != Stage::OFF) {
            postcard->HidePostcard(false);
            Step();
        }
        ASSERT_EQ(Page_Postcard::stage, Stage::OFF);
        if (reference)
            Page_Postcard::currentQuestionReference = *reference;
        Mail();
    }

    // A tap on the ready postcard, and the card's reward paid.
    void Take()
    {
        ASSERT_EQ(Page_Postcard::stage, Stage::OPEN);
        ASSERT_TRUE(Page_Postcard::hasMail);
        postcard->OnClick();
        ASSERT_EQ(Page_Postcard::stage, Stage::QUESTION_ACTIVE);
        // The tap leaves the board for the question, so the menu state is put back by hand.
        // OnQuestionDone then does what follows an answered question: it picks the next reference
        // and brings the card back as a countdown.
        game::Menu::SetState(game::Menu::State::Overview_Travel);
        Page_Postcard::OnQuestionDone();
        Step(45);
    }

    static int SheetLength(const std::string& city)
    {
        return city == "Cairo" ? 12 : city == "Delhi" ? 2 : 1;
    }

    BoardCamera camera;
    game::GameSettings* settings = nullptr;
    std::vector<game::City*> cities;
    Page_Postcard* postcard = nullptr;
};

// Each take moves the list on and counts the next time from the tap; the countdown that comes back
// turns ready by itself when its time comes.
TEST_F(Postcard, TheFirstTenFollowTheListThenCityAndIndexAreDrawn)
{
    engine::Log::Capture log;
    Mail();
    ASSERT_EQ(Page_Postcard::stage, Stage::OPEN);
    EXPECT_EQ(Page_Postcard::currentQuestionReference, (Reference {"Cairo", 10}));
    EXPECT_EQ(Page_Postcard::question.question, "Cairo question 10");
    EXPECT_EQ(Page_Postcard::question.source, game::Question::Source::POSTCARD);
    // Three takes beyond the list, so that the drawn choice is tested as well as the listed one.
    for (int taken = 1; taken <= Page_Postcard::NumPrioritized + 3; ++taken) {
        engine::WallClock::Advance(5 * Minute);
        // The next time counts from the tap and not from when the card fell due: taken five
        // minutes late, the following card is five minutes later too.
        const engine::DateTime tap = Now();
        Take();
        EXPECT_EQ(GameState::timeOfNextPostcard, tap.AddSeconds(20 * Hour)) << taken;
        EXPECT_EQ(GameState::nextDailyChallenge, std::min(taken, Page_Postcard::NumPrioritized));
        EXPECT_FALSE(Page_Postcard::hasMail) << "the countdown";
        const Reference& chosen = Page_Postcard::currentQuestionReference;
        // Just the city is compared, because the listed index may have been wrapped to fit a short
        // sheet.
        if (taken < Page_Postcard::NumPrioritized) {
            EXPECT_EQ(chosen.city, Page_Postcard::listPrioritizedQuestions[size_t(taken)].city) << taken;
        } else {
            EXPECT_TRUE(chosen.city == "Cairo" || chosen.city == "Delhi" || chosen.city == "Rome") << chosen.city;
            EXPECT_GE(chosen.index, 0);
            // Draws stay within the first ten questions and within the sheet: 0 to 9 for Cairo
            // although it has 12, 0 or 1 for Delhi, and 0 for Rome.
            EXPECT_LT(chosen.index, std::min(10, SheetLength(chosen.city))) << chosen.city;
        }
        // Together the two jumps make the full 20 hours, with one check five minutes before the
        // end and one when they are over.
        engine::WallClock::Advance(20 * Hour - 5 * Minute);
        Step();
        EXPECT_FALSE(Page_Postcard::hasMail);
        engine::WallClock::Advance(5 * Minute);
        Step();
        EXPECT_TRUE(Page_Postcard::hasMail) << "ready at its time, " << taken;
    }
}

TEST_F(Postcard, ShortAndEmptySheetsGiveWay)
{
    {
        // Each block has its own capture, so its warning counts start from zero, while the card
        // and the game state carry over from the block before.
        engine::Log::Capture log;
        // Entry 3 of the list asks for Rome's question 8. Rome has one question, so the index
        // becomes 8 % 1 = 0 and the wrapped value is what the page holds.
        GameState::nextDailyChallenge = 3;
        Mail();
        EXPECT_EQ(Page_Postcard::currentQuestionReference, (Reference {"Rome", 0})) << "8 wraps round one question";
        EXPECT_EQ(Warnings(log, "question 8 of 'Rome' lies beyond"), 1);
        MailAgain();
        EXPECT_EQ(Warnings(log, "lies beyond"), 1) << "the held index is in range";
    }
    {
        engine::Log::Capture log;
        // With Empty as the sole city, a fresh draw cannot succeed either, so the page has to give
        // up: one warning for the kept choice and ten for the draws make 11.
        game::CityController::listCities = {cities[3]};
        MailAgain(Reference {"Empty", 0});
        EXPECT_EQ(Page_Postcard::stage, Stage::OFF);
        EXPECT_FALSE(postcard->Object().ActiveSelf());
        EXPECT_FALSE(Page_Postcard::hasMail);
        EXPECT_EQ(Warnings(log, "'Empty' has no questions"), 11) << "the kept choice and ten draws";
        EXPECT_EQ(Warnings(log, "no postcard this time"), 1);
    }
    {
        engine::Log::Capture log;
        game::CityController::listCities = {cities[3], cities[1]};
        // Past the end of the list, so the city is drawn. A draw of Empty is dropped and another
        // made, which leaves Delhi.
        GameState::nextDailyChallenge = 10;
        Mail();
        EXPECT_EQ(Page_Postcard::currentQuestionReference.city, "Delhi");
        EXPECT_LT(Page_Postcard::currentQuestionReference.index, 2);
        EXPECT_EQ(Page_Postcard::stage, Stage::OPEN);
    }
    {
        engine::Log::Capture log;
        // An index beyond the list, as a save might hold, is cut to the list's length of 10 with a
        // warning. The blank reference makes the page choose anew, which is when the index is
        // looked at.
        GameState::nextDailyChallenge = 25;
        MailAgain(Reference {});
        EXPECT_EQ(GameState::nextDailyChallenge, 10);
        EXPECT_EQ(Warnings(log, "next_daily_challenge_idx 25"), 1);
    }
}

TEST_F(Postcard, ALanguageChangeResolvesTheHeldQuestionInTheNewSheets)
{
    Mail();
    // Kept for its address alone, to show that the question comes from another sheet after the
    // switch.
    const game::QuestionSheet* english = Page_Postcard::questionSheet;
    EXPECT_EQ(Page_Postcard::question.question, "Cairo question 10");
    engine::Localization::SetCurrentLanguage("de");
    // The held reference is a city and an index, not a text, so once the cached sheets are dropped
    // the same pair leads to the German row.
    game::QuestionSheet::OnLanguageChanged();
    MailAgain();
    EXPECT_EQ(Page_Postcard::currentQuestionReference, (Reference {"Cairo", 10}));
    EXPECT_EQ(Page_Postcard::question.question, "Kairo Frage 10");
    EXPECT_NE(Page_Postcard::questionSheet, english);
}

TEST_F(Postcard, IsReadyAfterItsTimeAndTheFirstMinuteOnly)
{
    // Times are seconds relative to now: a negative nextIn is already due, and a negative
    // loadedAgo puts the load time in the future. The After values are what IsReady leaves behind,
    // since it also corrects times that cannot be right: a wait of 100 hours is cut to the 20 of
    // the settings, and a load time five hours ahead becomes now.
    struct Case {
        const char* what;
        double nextIn, loadedAgo;
        bool ready;
        double nextInAfter, loadedAgoAfter;
    };
    const Case cases[] = {
        {"due, just loaded", -Hour, 30, false, -Hour, 30},
        {"due, loaded a minute ago", -Hour, 61, true, -Hour, 61},
        {"due now", 0, Hour, true, 0, Hour},
        {"a second to go", 1, Hour, false, 1, Hour},
        {"clock set back after a take", 100 * Hour, Hour, false, 20 * Hour, Hour},
        {"load time ahead", -Hour, -5 * Hour, false, -Hour, 0},
    };
    for (const Case& c : cases) {
        // Both times are set afresh for each case, because IsReady may have changed them in the
        // one before. The exact comparisons need the clock to stand still between the calls to
        // Now.
        GameState::timeOfNextPostcard = Now().AddSeconds(c.nextIn);
        GameState::loadTime = Now().AddSeconds(-c.loadedAgo);
        EXPECT_EQ(Page_Postcard::IsReady(), c.ready) << c.what;
        EXPECT_EQ(GameState::timeOfNextPostcard, Now().AddSeconds(c.nextInAfter)) << c.what;
        EXPECT_EQ(GameState::loadTime, Now().AddSeconds(-c.loadedAgoAfter)) << c.what;
        // The later of the due time and the end of the first minute. In the first case that is 30
        // seconds from now: loaded 30 seconds ago, plus 60.
        EXPECT_EQ(Page_Postcard::GetTimeOfNextChallenge(),
            std::max(GameState::timeOfNextPostcard, GameState::loadTime.AddSeconds(Minute))) << c.what;
    }
}

// Question 0 shows the wide picture, 3 a tiny one, 4 a broken file, 5 a missing one.
TEST_F(Postcard, TheThumbnailIsTheQuestionsPictureScaledOnACopy)
{
    engine::Log::Capture log;
    auto* widget = postcard->texImage.Get();
    // The missing picture comes first, while there is no earlier thumbnail that could be mistaken
    // for its result.
    MailAgain(Reference {"Cairo", 5});
    EXPECT_EQ(Page_Postcard::texThumbnail, nullptr) << "a missing picture is none";
    EXPECT_EQ(widget->GetTexture(), nullptr) << "the scene's picture stays";

    MailAgain(Reference {"Cairo", 0});
    const auto wide = Page_Postcard::texThumbnail;
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(widget->GetTexture(), wide);
    // A quarter of the picture's 40 pixels. The scaling works on a copy, as the loader's texture
    // is shared with whoever else finds it by path.
    EXPECT_EQ(wide->Width(), 10);
    EXPECT_EQ(wide->Height(), 5);
    const auto shared = engine::Texture::Find("images/Cairo/wide.png");
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, wide);
    EXPECT_EQ(shared->Width(), 40) << "the loader's texture is left as it is";

    MailAgain(Reference {"Cairo", 4});
    EXPECT_EQ(Page_Postcard::texThumbnail, wide) << "an undecodable picture leaves the one before";
    MailAgain(Reference {"Cairo", 3});
    ASSERT_NE(Page_Postcard::texThumbnail, nullptr);
    // Scaling a tiny picture down stops at one pixel each way, so the texture never becomes empty.
    EXPECT_EQ(Page_Postcard::texThumbnail->Width(), 1);
    EXPECT_EQ(Page_Postcard::texThumbnail->Height(), 1);
}

TEST_F(Postcard, ATapTooEarlyRattlesItAwayAndTheNewGameForgetsTheChoice)
{
    GameState::timeOfNextPostcard = Now().AddSeconds(Hour);
    Page_Postcard::CheckForMail();
    EXPECT_EQ(Page_Postcard::stage, Stage::OFF) << "not due: no mail";
    // Unlike CheckForMail, this brings the card although it is not due, as a countdown that can be
    // tapped too early.
    Page_Postcard::OnQuestionDone();
    Step(45);
    ASSERT_EQ(Page_Postcard::stage, Stage::OPEN);
    postcard->OnClick();
    EXPECT_EQ(Page_Postcard::stage, Stage::CLOSING);
    Step();
    EXPECT_EQ(Page_Postcard::stage, Stage::OFF);
    EXPECT_EQ(GameState::nextDailyChallenge, 0) << "nothing taken";

    // The countdown has already chosen the question it will bring; an empty city name stands for
    // no choice.
    EXPECT_FALSE(Page_Postcard::currentQuestionReference.city.empty());
    Page_Postcard::ForgetChoice();
    EXPECT_TRUE(Page_Postcard::currentQuestionReference.city.empty());
}

} // namespace
