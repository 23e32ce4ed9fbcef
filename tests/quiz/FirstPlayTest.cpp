#include "quiz/FirstPlay.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

using namespace game;
using play::FirstPlay;
using play::Near;

TEST_F(FirstPlay, FromTheFirstLaunchThroughTheTutorialToTheFirstLevelsGift)
{
    Mission& first = Titled("Tutorial 1");
    ASSERT_NE(first.nextMission, nullptr);
    Mission& errand = *first.nextMission;

    engine::Log::Capture log;

    // The title page, the privacy notice taken by the start, the profile, and the notice passed by.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
    Start();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Profile); }, 60)) << "a new game chooses its avatar; " << Where();
    const engine::Rgba colour = ChooseTheAvatar();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::SpinningTheGlobe); }, 300)) << "the notice passes; " << Where();
    ASSERT_NE(GameState::avatar, nullptr);
    const std::string avatar = GameState::avatar->name;
    EXPECT_TRUE(Near(GameState::skinColor, colour));

    // The opening hands over to the guide's offer.
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::QuestApproach); }, 1800)) << Where();
    EXPECT_TRUE(Page_Tutorial::IsTutorialInProgress1());

    // The first part: the ride to Salt Lake City with a question on the way.
    AcceptOffer(first);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(RunUntil([] { return !TutorialBarsShown(); }, 60)) << "the board's lessons run without the letterbox";
    AnswerTheBox();
    if (HasFatalFailure())
        return;
    TalkUntil(OnBoard);
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    EXPECT_FALSE(std::filesystem::exists(SavePath())) << "nothing is saved before the first part ends";
    TravelTo(CityNamed("Salt Lake City"));
    if (HasFatalFailure())
        return;
    TalkUntil([&] { return first.completed; });
    ASSERT_TRUE(first.completed) << Where();
    EXPECT_TRUE(HoldsTag("USA1"));
    ASSERT_TRUE(RunUntil([] { return GameState::stage == GameState::Stage::TUTORIAL_STAGE2; }, 1800)) << Where();

    // The second part: the compass fetched from Boise, paid with the ride's coins; its thanks end the
    // tutorial.
    AcceptOffer(errand);
    if (HasFatalFailure())
        return;
    TalkUntil(OnBoard);
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    // The guide spoke of the token clock up top: back on the board it shows.
    EXPECT_TRUE(RunUntil([] {
        const auto* bar = Page_GameState::instance;
        return bar && bar->animCooldown.Get() && bar->animCooldown->Object().ActiveInHierarchy();
    }, 120)) << "no token counter on the bar";
    CollectCoins();
    if (HasFatalFailure())
        return;
    RunTheErrand(errand);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(Page_Tutorial::IsTutorialInProgress()) << Where();
    EXPECT_GE(GameState::stage, GameState::Stage::EARLY_STAGE_1);
    EXPECT_TRUE(GameState::canBubblesBeDismissed);
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    EXPECT_FALSE(TutorialBarsShown());
    const City& saltLake = CityNamed("Salt Lake City");
    EXPECT_EQ(std::count(saltLake.parkedNPCs.begin(), saltLake.parkedNPCs.end(), errand.npc.Get()), 0)
        << "the guide has left for good";
    EXPECT_FALSE(log.Contains("is not (yet) spawned")) << "every line of the guide was spoken";
    // The tutorial's pay leaves a way on from its last city without a round or a wait for the clock.
    CollectCoins();
    if (HasFatalFailure())
        return;
    for (const Connection* line : saltLake.connections)
        EXPECT_GE(GameState::GetMoney(), line->cost) << "the ticket to " << line->GetOtherCity(&saltLake)->Name();

    // On the player's own: a round of answers completes the first level, whose gift is unwrapped and
    // claimed; the level rises and the coins and tokens are booked on arrival.
    ASSERT_EQ(GameState::level, 1);
    for (int round = 0; round < 3 && !GameState::IsLevelComplete(); ++round) {
        AnswerARound();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(RunUntil([] { return OnBoard() || Menu::IsState(Menu::State::LevelUp); }, 1800)) << Where();
    }
    ASSERT_TRUE(RunUntil([] { return Page_Gift::instance && Page_Gift::instance->mode == Page_Gift::Mode::SHOWING_PRESENT; }, 1800))
        << "no present; " << Where();
    const int coins = GameState::GetMoney();
    const int tokens = GameState::GetNumTokens();
    PlayFor(60);
    TapButton(*Page_Gift::instance, "PIVOT/ANIM/BTN_UNWRAP");
    ASSERT_TRUE(RunUntil([] { return Page_Gift::instance->mode == Page_Gift::Mode::SHOWING_PRODUCT; }, 600)) << Where();
    PlayFor(30);
    TapUi(Page_Gift::instance->btnClaim->GetNode());
    ASSERT_TRUE(RunUntil([] { return Page_Gift::instance->mode == Page_Gift::Mode::CLOSED; }, 1200)) << Where();
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << Where();
    EXPECT_EQ(GameState::level, 2);
    EXPECT_TRUE(RunUntil([&] { return GameState::GetMoney() > coins && GameState::GetNumTokens() > tokens; }, 600))
        << "coins " << GameState::GetMoney() << " from " << coins << ", tokens " << GameState::GetNumTokens() << " from " << tokens;
    PlayFor(60);

    // Every save the play wrote loads.
    ASSERT_FALSE(saves.empty());
    const std::string last = saves.back().text;
    for (const Save& save : saves) {
        SCOPED_TRACE("the save written at " + save.where);
        std::ofstream(SavePath()) << save.text;
        EXPECT_TRUE(GameState::LoadGameState(0));
    }

    // Quit and launch again: "start" continues with the avatar, its colour and the guide's tag.
    std::ofstream(SavePath()) << last;
    Restart();
    Start();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RunUntil(OnBoard, 1800)) << "the saved game continues on the board; " << Where();
    ASSERT_NE(GameState::avatar, nullptr);
    EXPECT_EQ(GameState::avatar->name, avatar);
    // The save keeps the colour to one decimal.
    EXPECT_TRUE(Near(GameState::skinColor, colour, 0.051f));
    EXPECT_TRUE(HoldsTag("USA1"));
    EXPECT_EQ(GameState::level, 2);
}
