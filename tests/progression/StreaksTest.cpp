#include "BarFixture.h"

#include "progression/Achievement.h"
#include "progression/Page_Streaks.h"
#include "progression/Streak.h"
#include "progression/StreakController.h"

#include "missions/Page_NPC.h"
#include "missions/StreakHooks.h"

#include "characters/NPC.h"

#include "characters/CoinController.h"

#include "world/City.h"
#include "world/QuestionSpotHooks.h"

#include "engine/animation/Animation.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"

using namespace bar;
using Stage = Page_Streaks::Stage;

namespace {

// The shipped streak bar over the shipped status bar, and a marker controller with the shipped template.
class Streaks : public BarFixture {
protected:
    Streaks() : BarFixture({{"Page_GameState", -1}, {"Page_Streaks", -1}})
    {
        Achievement::Reset();
        StreakController::Reset();
        Page_Streaks::Reset();
        CoinController::Reset();
        Load();
        ShowOnBoard();
    }
    ~Streaks() override
    {
        StreakController::Reset();
        Page_Streaks::Reset();
        Achievement::Reset();
    }

    StreakController& MakeController(bool withTemplate = true)
    {
        auto& owner = engine::SceneObject::Create("Streaks");
        auto& controller = owner.AddComponent<StreakController>();
        if (withTemplate) {
            engine::SceneObject* marker = engine::Resources::Instantiate("templates/pickups/Streak", &owner.GetNode());
            EXPECT_NE(marker, nullptr);
            marker->SetActive(false);
            controller.streakOrig = marker->GetComponent<Streak>();
        }
        Step();
        EXPECT_EQ(StreakController::instance, &controller);
        return controller;
    }

    City& MakeCity(const std::string& name)
    {
        return engine::SceneObject::Create(name).AddComponent<City>();
    }

    static QuestionSpotHooks& Boxes() { return *Hook<QuestionSpotHooks>::Get(); }
    static StreakHooks& Payout() { return *Hook<StreakHooks>::Get(); }
    static Page_Streaks& BarPage() { return *Page_Streaks::instance; }
    static std::string BarText() { return BarPage().label->Text(); }
    static bool BarShown() { return BarPage().anim->Object().ActiveInHierarchy(); }

    // A right first-try answer as the question flow counts it, with its marker.
    bool Answer(engine::Vec3 at, City& city)
    {
        ++GameState::currentStreak;
        return Boxes().AddStreakPoint(at, &city);
    }
};

} // namespace

// Markers come from the hidden ones below the controller first and are copied from the template only when
// none is left; each stands on the globe at its spot with its city, and the taps find it by its node.
TEST_F(Streaks, MarkersComeFromThePoolAndStandAtTheirSpots)
{
    StreakController& controller = MakeController();
    City& paris = MakeCity("Paris");
    const engine::Vec3 spot {0, 0, -1.02f};
    ASSERT_TRUE(Answer(spot, paris));
    ASSERT_TRUE(Answer({0, 1.02f, 0}, paris));
    EXPECT_EQ(Boxes().CountStreakMarkers(), 2);
    EXPECT_EQ(controller.GetNode().Children().size(), 2u) << "the template itself and one copy";
    Streak& first = *controller.activeStreaks[0];
    EXPECT_EQ(first.city, &paris);
    EXPECT_NEAR(engine::math::Length(first.GetNode().Position() - spot), 0, 1e-4);
    EXPECT_NEAR(engine::math::Dot(first.GetNode().Up(), engine::Vec3(0, 0, -1)), 1, 1e-4) << "it stands upright";
    EXPECT_TRUE(first.Object().GetComponent<engine::Animation>()->IsPlaying("streak_popup"));
    EXPECT_EQ(controller.FindStreakByPivot(first.GetNode()), &first);
    EXPECT_EQ(controller.FindStreakByPivot(controller.GetNode()), nullptr);

    Payout().CollectStreak(0, 400, "400 x 1");
    Payout().CollectStreak(1, 800, "400 x 2");
    Payout().ClearActiveStreaks();
    EXPECT_EQ(GameState::GetMoney(), 1200);
    ASSERT_TRUE(Answer(spot, paris));
    ASSERT_TRUE(Answer(spot, paris));
    EXPECT_EQ(controller.GetNode().Children().size(), 2u) << "collected markers are used again";
}

// A lone marker pays 400 in mini coins at once; with more, a tap on any starts the payout cut-scene,
// which walks them in drop order with their cities.
TEST_F(Streaks, ALoneMarkerPaysAtOnceAndSeveralGoToTheCutScene)
{
    StreakController& controller = MakeController();
    City& paris = MakeCity("Paris");
    City& rome = MakeCity("Rome");
    ASSERT_TRUE(Answer({0, 0, -1}, paris));
    Streak& lone = *controller.activeStreaks[0];
    ASSERT_TRUE(Boxes().CollectStreakByPivot(lone.GetNode()));
    EXPECT_EQ(GameState::GetMoney(), 400);
    EXPECT_FALSE(lone.Object().ActiveSelf());
    EXPECT_EQ(Boxes().CountStreakMarkers(), 0);
    EXPECT_FALSE(Boxes().CollectStreakByPivot(lone.GetNode())) << "a collected marker is not tapped again";

    for (City* city : {&paris, &rome, &rome})
        ASSERT_TRUE(Answer({0, 0, -1}, *city));
    ASSERT_EQ(Payout().CountActiveStreaks(), 3);
    EXPECT_EQ(Payout().StreakCity(0), &paris);
    EXPECT_EQ(Payout().StreakCity(2), &rome);
    Menu::SetState(Menu::State::Overview_Travel);
    ASSERT_TRUE(Boxes().CollectStreakByPivot(controller.activeStreaks[1]->GetNode()));
    EXPECT_EQ(Menu::GetState(), Menu::State::CutScene) << "the cut-scene pays them";
    EXPECT_EQ(GameState::GetMoney(), 400);
}

// Without a template no marker drops (said once) and the box pays its coin instead.
TEST_F(Streaks, WithoutATemplateNoMarkerDrops)
{
    City& paris = MakeCity("Paris");
    EXPECT_FALSE(Answer({0, 0, -1}, paris)) << "no controller";
    MakeController(false);
    EXPECT_FALSE(Answer({0, 0, -1}, paris));
    EXPECT_FALSE(Answer({0, 0, -1}, paris));
    EXPECT_EQ(Boxes().CountStreakMarkers(), 0);
}

// The bar opens with the first increase, counts against the next streak target, and hides when the status
// bar goes; an increase while it closes shows it again rather than leaving it hidden while open.
TEST_F(Streaks, TheBarOpensCountsAndHidesWithTheStatusBar)
{
    MakeController();
    City& paris = MakeCity("Paris");
    EXPECT_EQ(Page_Streaks::stage, Stage::OFF);
    EXPECT_FALSE(BarShown());

    ASSERT_TRUE(Answer({0, 0, -1}, paris));
    EXPECT_EQ(Page_Streaks::stage, Stage::OPENING);
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(BarText(), "1 / 5");
    Step(40);
    EXPECT_EQ(Page_Streaks::stage, Stage::INCREASING);
    Step(40);
    EXPECT_EQ(Page_Streaks::stage, Stage::OPEN);

    ASSERT_TRUE(Answer({0, 0, -1}, paris));
    ASSERT_TRUE(Answer({0, 0, -1}, paris));
    EXPECT_EQ(Page_Streaks::stage, Stage::INCREASING) << "an open bar skips its show";
    Step(90);
    EXPECT_EQ(BarText(), "3 / 5");
    EXPECT_NEAR(BarPage().progress->Value(), 0.6f, 1e-3);

    Menu::SetState(Menu::State::FrontPage);
    Step();
    EXPECT_EQ(Page_Streaks::stage, Stage::CLOSING);
    Menu::SetState(Menu::State::Overview_Travel);
    Achievement::FindAchievementByCategory(Achievement::Category::LENGTH_OF_STREAK)->state = Achievement::State::CLAIMED;
    ASSERT_TRUE(Answer({0, 0, -1}, paris));
    EXPECT_EQ(Page_Streaks::stage, Stage::OPENING) << "an increase while closing shows the bar again";
    EXPECT_EQ(BarText(), "4 / 10");
    Step(120);
    EXPECT_EQ(Page_Streaks::stage, Stage::OPEN);
    EXPECT_TRUE(BarShown());

    Menu::SetState(Menu::State::FrontPage);
    Step(60);
    EXPECT_EQ(Page_Streaks::stage, Stage::OFF);
    EXPECT_FALSE(BarShown());
}

// A box opened during a conversation holds it, as the card would otherwise talk over it.
TEST_F(Streaks, ABoxOpenedDuringAConversationSuspendsIt)
{
    Page_NPC::Reset();
    Boxes().SuspendConversation();
    EXPECT_FALSE(Page_NPC::IsConversationSuspended()) << "no conversation, nothing to hold";
    auto& npc = engine::SceneObject::Create("Guide").AddComponent<NPC>();
    Page_NPC::currentNPC = &npc;
    Boxes().SuspendConversation();
    EXPECT_TRUE(Page_NPC::IsConversationSuspended());
    Page_NPC::Reset();
}
