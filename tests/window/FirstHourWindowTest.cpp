#include "quiz/FirstPlay.h"

#include "core/Page_Pause.h"
#include "globe/CameraController.h"
#include "progression/Page_GameState.h"
#include "progression/Page_Gift.h"
#include "progression/Page_Statistics.h"
#include "quiz/ShortageNote.h"
#include "services/Page_Shop.h"

#include "engine/base/Math.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Localization.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

using namespace game;

namespace {

// A new player's first hour in the window, played by taps at screen points. Each screen the play stops
// at is drawn, saved into the build folder and checked from its picture and its widgets together.
class FirstHourWindow : public play::FirstPlay {
protected:
    FirstHourWindow()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        OpenWindow();
    }
    ~FirstHourWindow() override { backend.reset(); }

    void OpenWindow()
    {
        // A screenshot file keeps the window at the fixed step, without waiting for vsync.
        backend = std::make_unique<engine::SdlBackend>(Shot("hour_unused"), -1);
        opened = backend->Open();
        draw = engine::Camera::GetDrawHandler();
    }

    // The software renderer would make an hour of frames take minutes: the play draws one frame in
    // DrawEvery into the window, and every screen it looks at.
    static constexpr int DrawEvery = 10;

    void Frame() override
    {
        const bool drawn = engine::Time::frameCount % DrawEvery == 0;
        engine::Camera::SetDrawHandler(drawn ? draw : engine::Camera::DrawHandler {});
        FirstPlay::Frame();
        if (drawn && backend)
            backend->Present(*runtime);
    }

    void Draw()
    {
        engine::Camera::SetDrawHandler(draw);
        const engine::Vec2 size = engine::Device::ScreenSize();
        backend->Renderer()->Render(int(size.x), int(size.y));
    }

    // Quit and launch again over the same data folder; the window goes and comes with the app.
    void Relaunch()
    {
        backend.reset();
        Restart();
        OpenWindow();
    }

    static std::filesystem::path Shot(const std::string& name) { return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / (name + ".png"); }

    // The screen as the player sees it now, saved and checked. Bars are allowed only where the game
    // plays a scene behind them.
    void Look(const std::string& name, bool barsAllowed = false)
    {
        SCOPED_TRACE("screen " + name + "; " + Where());
        ASSERT_TRUE(opened);
        SettleCounters();
        Draw();
        char number[16];
        std::snprintf(number, sizeof number, "%02d", ++screens);
        const std::filesystem::path file = Shot(std::string("window_hour_") + number + "_" + name);
        ASSERT_TRUE(backend->SaveScreenshot(file));
        const auto bytes = engine::FileSystem::ReadAllBytes(file);
        ASSERT_TRUE(bytes);
        const auto image = engine::Image::Decode(*bytes, "screenshot");
        ASSERT_TRUE(image);
        if (!barsAllowed)
            CheckNoLetterbox(*image);
        CheckNoKeyText();
        CheckNoExplanationBeforeTheAnswer();
        CheckCounters();
        CheckCityMarkersTakeTaps();
        CheckTicketTitled();
    }

    // The itinerary ticket on the board carries its header, whether or not a city was tapped yet.
    static void CheckTicketTitled()
    {
        const Page_TravelOverview* board = Page_TravelOverview::instance;
        if (!OnBoard() || !board || !Page_TravelOverview::ticketShown)
            return;
        const engine::Label* header = board->labelTicketHeader.Get();
        ASSERT_NE(header, nullptr);
        EXPECT_FALSE(header->Text().empty()) << "the ticket shows without its header";
    }

    // Black bars: the rows near the top and the bottom edge all but black, or the tutorial's blinds on.
    void CheckNoLetterbox(const engine::Image& image) const
    {
        const auto blackRow = [&](int y) {
            int black = 0;
            for (int x = 0; x < image.Width(); ++x) {
                const engine::Rgba8 p = image.At(x, y);
                black += p.r < 12 && p.g < 12 && p.b < 12;
            }
            return black > image.Width() * 95 / 100;
        };
        EXPECT_FALSE(blackRow(10) && blackRow(image.Height() - 10)) << "black bars in the picture";
        EXPECT_FALSE(TutorialBarsShown()) << "the tutorial's letterbox is on";
    }

    static std::vector<engine::Label*> ShownLabels()
    {
        std::vector<engine::Label*> shown;
        for (engine::UiRoot* root : engine::UiRoot::Roots())
            for (engine::Label* label : root->Object().GetComponentsInChildren<engine::Label>())
                if (label->IsActiveAndEnabled())
                    shown.push_back(label);
        return shown;
    }

    static void CheckNoKeyText()
    {
        for (const engine::Label* label : ShownLabels()) {
            const std::string& text = label->Text();
            EXPECT_FALSE(!text.empty() && engine::Localization::HasKey(text) && engine::Localization::Get(text) != text)
                << "the key '" << text << "' shows in " << label->Object().Name();
        }
    }

    static void CheckNoExplanationBeforeTheAnswer()
    {
        if (!Menu::IsState(Menu::State::Question) || Page_Question::answered)
            return;
        const engine::SceneObject* explanation = Page_Question::pivotLongAnswer.Get();
        EXPECT_FALSE(explanation && explanation->ActiveInHierarchy()) << "the explanation shows before the answer";
    }

    static bool Shown(const engine::Component* component) { return component && component->Object().ActiveInHierarchy(); }

    // The coin counter counts up to the purse; a look waits for it to arrive.
    void SettleCounters()
    {
        RunUntil([] { return !Shown(Page_GameState::labelMoney.Get()) || Page_GameState::labelMoney->Text() == std::to_string(GameState::GetMoney()); }, 600);
    }

    static void CheckCounters()
    {
        const Page_GameState* bar = Page_GameState::instance;
        ASSERT_NE(bar, nullptr);
        if (Shown(Page_GameState::labelMoney.Get())) {
            EXPECT_EQ(Page_GameState::labelMoney->Text(), std::to_string(GameState::GetMoney())) << "the coin counter";
        }
        if (Shown(bar->labelQuestions.Get())) {
            EXPECT_EQ(bar->labelQuestions->Text(), std::to_string(GameState::GetNumTokens())) << "the token counter";
        }
        if (Shown(bar->labelXPLevel.Get())) {
            EXPECT_EQ(bar->labelXPLevel->Text(), std::to_string(GameState::level)) << "the level";
        }
    }

    // Every city whose marker faces the camera inside the window takes a tap somewhere on its marker.
    static void CheckCityMarkersTakeTaps()
    {
        if (!OnBoard())
            return;
        const engine::Camera& camera = *engine::Camera::Main();
        const engine::Vec2 size = engine::Device::ScreenSize();
        for (City* city : CityController::listCities) {
            const auto drawn = city->Object().GetComponentsInChildren<engine::MeshRenderer>();
            if (std::none_of(drawn.begin(), drawn.end(), [](const engine::MeshRenderer* r) { return r->IsActiveAndEnabled(); }))
                continue;
            const engine::Vec3 at = city->GetNode().Position();
            const engine::Vec3 toCamera = engine::math::Normalized(camera.GetNode().Position() - at);
            const engine::Vec3 screen = camera.WorldToScreenPoint(at);
            if (engine::math::Dot(engine::math::Normalized(at), toCamera) < 0.3f || screen.z <= 0 || screen.x < 20 ||
                screen.y < 20 || screen.x > size.x - 20 || screen.y > size.y - 20)
                continue;
            EXPECT_TRUE(VisiblePart(city->Object())) << city->Name() << " shows but takes no tap";
        }
    }

    void Tap(const engine::Component& page, std::string_view path) { TapButton(page, path); }

    // A box tapped and its card answered wrong first when asked, then right, and continued.
    void AnswerACard(bool wrongFirst, const std::string& name)
    {
        OpenTheBox();
        if (HasFatalFailure())
            return;
        Look(name + "_card");
        const auto& options = Page_Question::options;
        if (wrongFirst) {
            const size_t wrong = (size_t(Page_Question::correctOptionIndex) + 1) % options.size();
            TapUi(*options[wrong]->GetNode().Parent());
            PlayFor(40);
            Look(name + "_wrong");
        }
        TapUi(*options[size_t(Page_Question::correctOptionIndex)]->GetNode().Parent());
        ASSERT_TRUE(Page_Question::answered) << Where();
        PlayFor(40);
        Look(name + "_right");
        const engine::Node* next = Page_Question::instance->GetNode().Find("LayoutB_1/SLIDE/QuestionAndAnswers/BTN_CONTINUE");
        ASSERT_NE(next, nullptr);
        TapUi(*next);
        ASSERT_TRUE(RunUntil([] { return !Menu::IsState(Menu::State::Question); }, 300)) << Where();
    }

    void TravelToNeighbour(City& next) override
    {
        ASSERT_TRUE(RunUntil(OnBoard, 1800)) << "no board to buy from; " << Where();
        PlayFor(30);
        TapGround(next.Object());
        PlayFor(30);
        ASSERT_EQ(Page_TravelOverview::cityDestination, &next) << Where();
        Look("ticket_to_" + Slug(next.Name()));
        const engine::Node* buy = Page_TravelOverview::instance->GetNode().Find("TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY");
        ASSERT_NE(buy, nullptr);
        TapUi(*buy);
        ASSERT_TRUE(Menu::IsState(Menu::State::Travel)) << "the ticket to " << next.Name() << " was not bought (coins " << GameState::GetMoney()
            << "); " << Where();
        ASSERT_TRUE(RunUntil([] { return !Page_Travel::IsTravelling(); }, 3000)) << Where();
        // The arrival's scenes may hold a conversation or open a region before the board.
        const auto arrived = [] {
            return OnBoard() || Menu::IsState(Menu::State::RegionUnlock) || ShownButton(&SpeechBubble::btnOk) || ShownButton(&SpeechBubble::btnYes);
        };
        ASSERT_TRUE(RunUntil(arrived, 1800)) << Where();
        if (Menu::IsState(Menu::State::RegionUnlock)) {
            PlayFor(120);
            Look("region_opens_at_" + Slug(next.Name()), true);
            ASSERT_TRUE(RunUntil([] { return !Menu::IsState(Menu::State::RegionUnlock); }, 3600)) << Where();
            ASSERT_TRUE(RunUntil(arrived, 1800)) << Where();
        }
        // The camera comes back to the avatar before the board takes taps at its cities.
        ASSERT_TRUE(RunUntil([] { return !CameraController::IsLerping(); }, 600)) << Where();
        PlayFor(30);
        const bool talking = !OnBoard();
        Look("arrived_at_" + Slug(next.Name()), talking);
        if (!talking)
            CheckNoStaleTicket();
    }

    // Once the avatar has arrived, no ticket of the walk stands on the board.
    static void CheckNoStaleTicket()
    {
        EXPECT_EQ(Page_TravelOverview::cityDestination, nullptr);
        EXPECT_FALSE(Page_TravelOverview::IsBuyButtonEnabled()) << "the buy button of the walk's ticket";
        const engine::Node* coin = Page_TravelOverview::instance->GetNode().Find("TICKET/ANIM/PIVOT/MAIN_CONTAINER/PRICE/SPR_COIN");
        EXPECT_FALSE(coin && coin->Object().ActiveInHierarchy()) << "a price coin without a price on the ticket";
    }

    static std::string Slug(std::string name)
    {
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    }

    std::unique_ptr<engine::SdlBackend> backend;
    engine::Camera::DrawHandler draw;
    bool opened = false;
    int screens = 0;
};

} // namespace

TEST_F(FirstHourWindow, ANewPlayersFirstHourByTaps)
{
#if defined(__SANITIZE_ADDRESS__)
    // Sanitized, an hour drawn by the software renderer outlasts any test's time; the same play's game
    // code runs sanitized headless in the guided first play.
    GTEST_SKIP() << "an hour of drawn frames is for the plain build";
#endif
    ASSERT_TRUE(opened);
    Mission& first = Titled("Tutorial 1");
    ASSERT_NE(first.nextMission, nullptr);
    Mission& errand = *first.nextMission;

    // The title page and the profile.
    ASSERT_TRUE(RunUntil([] { return Page_FrontPage::instance->acceptInput; }, 900));
    PlayFor(60);
    Look("title");
    Start();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Profile); }, 60)) << Where();
    PlayFor(60);
    Look("profile");
    ChooseTheAvatar();
    if (HasFatalFailure())
        return;

    // The opening behind the letterbox, then the guide's first lesson.
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::SpinningTheGlobe); }, 300)) << Where();
    PlayFor(120);
    Look("opening", true);
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::QuestApproach); }, 1800)) << Where();
    ASSERT_TRUE(RunUntil([] { return ShownButton(&SpeechBubble::btnOk) || ShownButton(&SpeechBubble::btnYes); }, 1800)) << Where();
    Look("guide_speaks", true);
    AcceptOffer(first);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RunUntil([] { return !TutorialBarsShown(); }, 60));
    PlayFor(60);
    Look("first_lesson");
    AnswerACard(false, "lesson");
    if (HasFatalFailure())
        return;
    TalkUntil(OnBoard);
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    TravelTo(CityNamed("Salt Lake City"));
    if (HasFatalFailure())
        return;
    TalkUntil([&] { return first.completed; });
    ASSERT_TRUE(first.completed) << Where();

    // The errand to Boise and back; the token clock shows on the bar.
    ASSERT_TRUE(RunUntil([] { return GameState::stage == GameState::Stage::TUTORIAL_STAGE2; }, 1800)) << Where();
    AcceptOffer(errand);
    if (HasFatalFailure())
        return;
    TalkUntil(OnBoard);
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    CollectCoins();
    if (HasFatalFailure())
        return;
    Look("errand_board");
    RunTheErrand(errand);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    CollectCoins();
    if (HasFatalFailure())
        return;
    Look("tutorial_done");

    // A round at Salt Lake City with wrong and right answers.
    for (int answer = 0; answer < 5; ++answer) {
        ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
        AnswerACard(answer % 2 == 0, "salt_lake_" + std::to_string(answer + 1));
        if (HasFatalFailure())
            return;
    }
    ASSERT_TRUE(RunUntil([] { return Page_Round::instance && Page_Round::instance->state == Page_Round::State::OPEN; }, 1200)) << Where();
    PlayFor(40);
    Look("salt_lake_round");
    Tap(*Page_Round::instance, "PIVOT/BTN_OK");
    ASSERT_TRUE(RunUntil([] { return OnBoard() || Menu::IsState(Menu::State::LevelUp); }, 1800)) << Where();

    // On to a second city: a ticket on from there costs more than the purse; a round of right answers
    // there completes the first level.
    const City& saltLake = CityNamed("Salt Lake City");
    City* second = nullptr;
    for (const Connection* line : saltLake.connections)
        if (City* other = line->GetOtherCity(&saltLake); other && other->Name() != "Boise" && line->cost <= GameState::GetMoney())
            second = other;
    ASSERT_NE(second, nullptr) << "no ticket on from Salt Lake City for " << GameState::GetMoney() << " coins";
    TravelTo(*second);
    if (HasFatalFailure())
        return;
    // A ticket dearer than the purse is not sold: the coin offer comes up instead.
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    City* dear = nullptr;
    for (const Connection* line : second->connections)
        if (City* other = line->GetOtherCity(second); other && !line->locked && line->cost > GameState::GetMoney() && VisiblePart(other->Object()))
            dear = other;
    ASSERT_NE(dear, nullptr) << "every ticket from " << second->Name() << " is affordable with " << GameState::GetMoney();
    TapVisiblePart(dear->Object());
    PlayFor(40);
    ASSERT_EQ(Page_TravelOverview::cityDestination, dear) << Where();
    const engine::Node* buy = Page_TravelOverview::instance->GetNode().Find("TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY");
    ASSERT_NE(buy, nullptr);
    TapUi(*buy);
    PlayFor(20);
    EXPECT_TRUE(OnBoard()) << "a ticket dearer than the purse was sold";
    const Page_Shop* shop = Page_Shop::instance;
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(RunUntil([shop] { return shop->state == Page_Shop::State::OPEN; }, 120))
        << "no coin offer says why the ticket is not sold; shop state " << int(shop->state);
    EXPECT_TRUE(shop->mini) << "the coin offer is the mini bar";
    EXPECT_EQ(shop->mode, Page_Shop::Mode::COINS);
    Look("too_dear");

    PlayFor(int(Page_GameState::BannerSeconds) * 60 + 60);
    for (int round = 0; round < 2 && !GameState::IsLevelComplete(); ++round) {
        AnswerARound();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(RunUntil([] { return OnBoard() || Menu::IsState(Menu::State::LevelUp); }, 1800)) << Where();
    }
    ASSERT_TRUE(RunUntil([] { return Page_Gift::instance && Page_Gift::instance->mode == Page_Gift::Mode::SHOWING_PRESENT; }, 1800))
        << "no present; " << Where();
    PlayFor(60);
    Look("gift");
    Tap(*Page_Gift::instance, "PIVOT/ANIM/BTN_UNWRAP");
    ASSERT_TRUE(RunUntil([] { return Page_Gift::instance->mode == Page_Gift::Mode::SHOWING_PRODUCT; }, 600)) << Where();
    PlayFor(30);
    Look("gift_unwrapped");
    TapUi(Page_Gift::instance->btnClaim->GetNode());
    ASSERT_TRUE(RunUntil([] { return Page_Gift::instance->mode == Page_Gift::Mode::CLOSED; }, 1200)) << Where();
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    PlayFor(120);
    EXPECT_EQ(GameState::level, 2);
    Look("level_two");

    // The token clock runs once tokens were spent.
    EXPECT_LT(GameState::GetNumTokens(), 10);
    EXPECT_TRUE(Shown(Page_GameState::instance->animCooldown.Get())) << "no token counter with its clock";
    EXPECT_GT(ShortageNote::SecondsToNextToken(), 0) << "the token clock does not run";

    // The menu button, the settings page and the logbook.
    TapUi(Page_TravelOverview::instance->pivotMenuButton->GetNode());
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::FrontPage) && Page_FrontPage::instance->acceptInput; }, 600)) << Where();
    PlayFor(60);
    Look("title_from_game");
    Tap(*Page_FrontPage::instance, "ANIM/BTN_SETTINGS");
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Pause) && Page_Pause::instance->GetState() == Page_Pause::State::OPEN; }, 300)) << Where();
    PlayFor(30);
    Look("settings");
    Tap(*Page_Pause::instance, "ANIM/FRAME/FROM_GAME/BTN_STATS");
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Statistics); }, 300)) << Where();
    PlayFor(60);
    Look("logbook");
    Tap(*Page_Statistics::instance, "ANIM/FRAME/BTN_RESUME");
    ASSERT_TRUE(RunUntil([] { return !Menu::IsState(Menu::State::Statistics); }, 300)) << Where();
    PlayFor(60);

    // Quit, launch again and continue on the board where the play left off.
    const int level = GameState::level;
    const int coins = GameState::GetMoney();
    const std::string city = GameState::currentCity->Name();
    Relaunch();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(RunUntil([] { return Page_FrontPage::instance->acceptInput; }, 900));
    PlayFor(30);
    Look("title_again");
    Start();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << "the saved game continues on the board; " << Where();
    PlayFor(60);
    Look("continued");
    EXPECT_EQ(GameState::level, level);
    EXPECT_EQ(GameState::GetMoney(), coins);
    EXPECT_EQ(GameState::currentCity->Name(), city);
}
