#include "quiz/PlayFixture.h"

#include "characters/Coin.h"
#include "characters/CoinController.h"
#include "core/GameSettings.h"
#include "core/Page_FrontPage.h"
#include "quiz/Page_Question.h"
#include "quiz/Page_Round.h"
#include "quiz/Page_Travel.h"
#include "quiz/Page_TravelOverview.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionSpot.h"
#include "quiz/RoundScore.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/QuestionSpotHooks.h"

#include "engine/base/WallClock.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using namespace game;

namespace {

// What a save must carry over.
struct Snapshot {
    int coins, tokens, gems, stars, km;
    const City* city;
    int round, progress, completedRounds;
    bool ready;

    static Snapshot Take()
    {
        const City& c = *GameState::currentCity;
        return {GameState::GetMoney(), GameState::GetNumTokens(), GameState::GetNumGems(), GameState::numTotalStars,
            GameState::currentPlayerKM, &c, c.currentRound, c.progressInRound, c.numCompletedRounds, c.IsReady()};
    }
};

// The shipped game driven from its title page by the player's taps alone.
class PlayThrough : public play::PlayFixture {
protected:
    static double SecondsFromNow(const engine::DateTime& time)
    {
        return double(time.Ticks() - engine::WallClock::Now().Ticks()) / double(engine::DateTime::TicksPerSecond);
    }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            Frame();
    }

    // A click at the screen point, on whole pixels as a device reports them, and the frames of the press and
    // the release.
    void TapAt(engine::Vec2 at)
    {
        script.Click(engine::Time::frameCount + 1, {std::round(at.x), std::round(at.y)});
        Run(2);
    }

    void TapButton(const engine::Component& page, std::string_view path)
    {
        const engine::Node* node = page.GetNode().Find(path);
        ASSERT_NE(node, nullptr) << path;
        TapAt(engine::UiRoot::Main()->WorldToScreen(node->Position()));
    }

    // A tap on the "Click" collider of a ground object, through the main camera.
    void TapGround(const engine::SceneObject& object)
    {
        const auto* collider = object.GetComponentInChildren<engine::Collider>();
        ASSERT_NE(collider, nullptr) << object.Name();
        const engine::Vec3 screen = engine::Camera::Main()->WorldToScreenPoint(collider->GetNode().Position());
        ASSERT_GT(screen.z, 0) << object.Name() << " is behind the camera";
        TapAt({screen.x, screen.y});
    }

    static QuestionSpot* UsableBox()
    {
        for (QuestionSpot* box : QuestionController::listActiveSpots)
            if (box->state == QuestionSpot::State::ON && box->style == QuestionSpot::Style::NORMAL)
                return box;
        return nullptr;
    }

    static bool BoxInFrontOf(const Coin& coin)
    {
        const engine::Camera& camera = *engine::Camera::Main();
        const auto* collider = coin.Object().GetComponentInChildren<engine::Collider>();
        if (!collider)
            return false;
        const engine::Vec3 at = camera.WorldToScreenPoint(collider->GetNode().Position());
        engine::RaycastHit hit;
        return engine::Physics::Raycast(camera.ScreenPointToRay(engine::Vec3(at.x, at.y, 0)), 1000,
                   engine::Layers::Mask({"Click"}), hit)
            && hit.collider && hit.collider->Object().GetComponentInParent<QuestionSpot>();
    }

    static const Coin* GroundCoin()
    {
        for (const Coin* coin : CoinController::coins)
            if (coin->Object().ActiveInHierarchy() && coin->CanCollect())
                return coin;
        return nullptr;
    }

    static bool OnBoard() { return Menu::IsState(Menu::State::Overview_Travel); }

    // One box tapped, the card answered wrong `wrong` times then right, and continued back to the board.
    void AnswerABox(int wrong)
    {
        QuestionSpot* box = nullptr;
        ASSERT_TRUE(RunUntil([&] { return OnBoard() && (box = UsableBox()) != nullptr; }, 300));
        TapGround(box->Object());
        ASSERT_TRUE(Menu::IsState(Menu::State::Question));
        Run(60); // the card's opening
        const auto& options = Page_Question::options;
        for (int b = 0, left = wrong; b < Page_Question::NumStacks && left > 0; ++b)
            if (b != Page_Question::correctOptionIndex) {
                TapAt(engine::UiRoot::Main()->WorldToScreen(options[size_t(b)]->GetNode().Parent()->Position()));
                --left;
            }
        TapAt(engine::UiRoot::Main()->WorldToScreen(
            options[size_t(Page_Question::correctOptionIndex)]->GetNode().Parent()->Position()));
        ASSERT_TRUE(Page_Question::answered);
        EXPECT_EQ(Page_Question::numWrongAnswers, wrong);
        Run(30);
        TapButton(*Page_Question::instance, "LayoutB_1/SLIDE/QuestionAndAnswers/BTN_CONTINUE");
        ASSERT_TRUE(Page_Question::exited);
        ASSERT_TRUE(RunUntil([] { return !Menu::IsState(Menu::State::Question); }, 300));
    }

    static std::string SaveText()
    {
        std::ifstream in(engine::FileSystem::DataPath("GameProfile1.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

};

} // namespace

TEST_F(PlayThrough, ARoundATicketAndTheWalkToTheNextCitySurviveTheSave)
{
    ASSERT_TRUE(loaded);
    const GameSettings& settings = *GameSettings::Instance();

    // The entry: "continue" on the title page flies to the saved city and lands on the board.
    Page_FrontPage& title = *Page_FrontPage::instance;
    ASSERT_TRUE(RunUntil([&] { return title.acceptInput; }));
    TapButton(title, "ANIM/BTN_START");
    EXPECT_TRUE(Menu::IsState(Menu::State::SpinningTheGlobe));
    ASSERT_TRUE(RunUntil(OnBoard, 600));
    City& city = *GameState::currentCity;
    ASSERT_TRUE(RunUntil([&] { return city.IsReady(); }, 2));

    // Five answers: each spends a token and advances the round; the stacks left standing pay one ground coin,
    // except after a right first try, which drops a streak marker in its place.
    const int wrongs[] = {0, 2, 1, 0, 3};
    int wrongInRound = 0;
    int markers = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("answer " + std::to_string(i + 1));
        const int tokens = GameState::GetNumTokens();
        AnswerABox(wrongs[i]);
        if (HasFatalFailure())
            return;
        wrongInRound += wrongs[i];
        EXPECT_EQ(GameState::GetNumTokens(), tokens - 1);
        if (i < 4) {
            ASSERT_TRUE(RunUntil(OnBoard, 300));
            EXPECT_EQ(city.progressInRound, i + 1);
            EXPECT_EQ(city.wrongAnswersInCurrentRound, wrongInRound);
            if (wrongs[i] == 0) {
                EXPECT_EQ(Hook<QuestionSpotHooks>::Get()->CountStreakMarkers(), ++markers);
                EXPECT_EQ(GroundCoin(), nullptr) << "no coin beside the marker";
                continue;
            }
            int standing = 0;
            for (int s = wrongs[i]; s < Page_Question::NumStacks; ++s)
                standing += settings.PrizeCorrectAnswer(s);
            const Coin* coin = nullptr;
            ASSERT_TRUE(RunUntil([&] { return (coin = GroundCoin()) != nullptr; }, 300));
            EXPECT_EQ(coin->amount, standing);
            const int money = GameState::GetMoney();
            // A box may stand in front of the coin, and a tap there opens it: the coin comes in by itself.
            if (!BoxInFrontOf(*coin))
                TapGround(coin->Object());
            EXPECT_TRUE(RunUntil([&] { return GameState::GetMoney() == money + standing; }, 600));
        }
    }

    // The fifth answer brings the round panel; its OK runs the ceremony, the star and the cooldown.
    ASSERT_TRUE(RunUntil([] { return Page_Round::instance && Page_Round::instance->state == Page_Round::State::OPEN; }, 900));
    const int stars = GameState::numTotalStars;
    const int reward = RoundScore::StarReward(city);
    EXPECT_GT(reward, 0);
    TapButton(*Page_Round::instance, "PIVOT/BTN_OK");
    ASSERT_TRUE(RunUntil(OnBoard, 1200));
    EXPECT_TRUE(RunUntil([&] { return GameState::numTotalStars == stars + reward; }, 600));
    EXPECT_EQ(city.numCompletedRounds, 1);
    EXPECT_EQ(city.progressInRound, 0);
    EXPECT_FALSE(city.IsReady()) << "the next round waits for its cooldown";
    const double cooldown = double(settings.GetNextRoundCooldownMinutes()) * 60;
    EXPECT_GT(cooldown, 60);
    EXPECT_NEAR(SecondsFromNow(city.timeWhenReadyAgain), cooldown, 30);
    const engine::DateTime readyAgain = city.timeWhenReadyAgain;

    // A ticket: a tap on a connected city opens it, its buy button pays and starts the walk.
    City* destination = nullptr;
    Connection* line = nullptr;
    Run(30);
    for (City* other : CityController::listCities)
        if (other != &city && Page_TravelOverview::IsCityAcceptable(*other)) {
            destination = other;
            line = city.GetConnectionTo(*other);
            break;
        }
    ASSERT_NE(destination, nullptr);
    ASSERT_NE(line, nullptr);
    TapGround(destination->Object());
    ASSERT_EQ(Page_TravelOverview::cityDestination, destination);
    Run(30);
    const int money = GameState::GetMoney();
    const int km = GameState::currentPlayerKM;
    const std::string saveBefore = SaveText();
    TapButton(*Page_TravelOverview::instance, "TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY");
    ASSERT_TRUE(Menu::IsState(Menu::State::Travel));
    EXPECT_EQ(GameState::GetMoney(), money - line->cost);
    EXPECT_EQ(GameState::currentCity, destination);

    // The walk and the arrival, which ends on the board with one save.
    ASSERT_TRUE(RunUntil([] { return !Page_Travel::IsTravelling() && OnBoard(); }, 3000));
    EXPECT_GE(GameState::currentPlayerKM - km, line->km);
    EXPECT_NE(SaveText(), saveBefore);

    // Loading that save gives the same state.
    const Snapshot saved = Snapshot::Take();
    ASSERT_TRUE(GameState::LoadGameState(0));
    // The loader dates a ready city's next round at the moment of loading, by rule: ready a moment on.
    engine::WallClock::Advance(FrameStep);
    const Snapshot loadedBack = Snapshot::Take();
    EXPECT_EQ(loadedBack.coins, saved.coins);
    EXPECT_EQ(loadedBack.tokens, saved.tokens);
    EXPECT_EQ(loadedBack.gems, saved.gems);
    EXPECT_EQ(loadedBack.stars, saved.stars);
    EXPECT_EQ(loadedBack.km, saved.km);
    EXPECT_EQ(loadedBack.city, saved.city);
    EXPECT_EQ(loadedBack.round, saved.round);
    EXPECT_EQ(loadedBack.progress, saved.progress);
    EXPECT_EQ(loadedBack.completedRounds, saved.completedRounds);
    EXPECT_EQ(loadedBack.ready, saved.ready);
    // The city left behind keeps its round and its cooldown.
    EXPECT_EQ(city.numCompletedRounds, 1);
    EXPECT_EQ(city.currentRound, 1);
    EXPECT_EQ(city.timeWhenReadyAgain, readyAgain);
}
