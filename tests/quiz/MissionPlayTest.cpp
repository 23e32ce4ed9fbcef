#include "quiz/GuidedPlay.h"

#include "characters/Coin.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCInfo.h"
#include "core/Menu.h"
#include "globe/CameraController.h"
#include "missions/Act.h"
#include "missions/ActionController.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/Page_CutScene.h"
#include "missions/Page_NPC.h"
#include "missions/Page_NPCQuestion.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"
#include "progression/Page_GameState.h"
#include "quiz/Page_Travel.h"
#include "quiz/Page_TravelOverview.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/ConnectionController.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"
#include "characters/SpeechBubble.h"

#include "engine/physics/Collider.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using namespace game;

namespace {

class MissionPlay : public play::GuidedPlay {
protected:
    using GuidedPlay::TapUi;
    using GuidedPlay::TravelTo;

    // Every banner the status bar shows while playing, title and subtitle, once each time it comes up.
    void Frame() override
    {
        GuidedPlay::Frame();
        const Page_GameState* bar = Page_GameState::instance;
        const bool shown = bar && bar->IsMessageShown() && bar->labelMessageTitle && bar->labelMessageSubtitle;
        if (shown && !bannerUp)
            banners.push_back(bar->labelMessageTitle->Text() + " / " + bar->labelMessageSubtitle->Text());
        bannerUp = shown;
    }

    std::vector<std::string> banners;
    bool bannerUp = false;

    void TapUi(const engine::SceneObject& object) { TapAt(engine::UiRoot::Main()->WorldToScreen(object.GetNode().Position())); }

    // Starts the play at the city, saved and loaded back.
    void StartAt(std::string_view name)
    {
        GameState::currentCity = CityController::FindCityByName(name);
        ASSERT_NE(GameState::currentCity, nullptr) << name;
        GameState::SaveGameState();
        ASSERT_TRUE(GameState::LoadGameState(0));
    }

    void EnterBoard()
    {
        Menu::SetState(Menu::State::SpinningTheGlobe);
        ASSERT_TRUE(RunUntil(OnBoard, 900));
    }

    // A ticket to the neighbour bought on the board, and the walk until the board is back.
    void TravelTo(std::string_view name)
    {
        City* city = CityController::FindCityByName(name);
        ASSERT_NE(city, nullptr) << name;
        TravelToNeighbour(*city);
    }

    // As a player buys it: once the line is drawn, the city in view and the button still.
    void TravelToNeighbour(City& next) override
    {
        City* const city = &next;
        const std::string name = next.Name();
        ASSERT_TRUE(RunUntil(OnBoard, 600)) << Where() << Talk();
        const City& here = *GameState::currentCity;
        // The lines out of a city fade in after arriving: a city takes taps once its line is drawn in full.
        const Connection* line = ConnectionController::FindConnection(here, *city);
        ASSERT_NE(line, nullptr) << here.Name() << " to " << name;
        ASSERT_TRUE(RunUntil([&] { return line->step <= 1; }, 600)) << "the line to " << name << " is never drawn";
        CameraController::instance->cameraGeoPos = GeoPos((here.geopos.lattitude + city->geopos.lattitude) / 2,
            (here.geopos.longitude + city->geopos.longitude) / 2, 2);
        for (int i = 0; i < 10; ++i)
            Frame();
        // Followers line up on the way out of the city and may stand in front of a near neighbour: the
        // player turns the globe around it until it shows.
        for (int turn = 0; turn < 8 && !VisiblePart(city->Object()); ++turn) {
            const float angle = float(turn) * std::numbers::pi_v<float> / 4;
            CameraController::instance->cameraGeoPos = GeoPos(city->geopos.lattitude + 3 * std::sin(angle),
                city->geopos.longitude + 3 * std::cos(angle), 2);
            for (int i = 0; i < 30; ++i)
                Frame();
        }
        // A follower still walking out of the city may step in front of it as the finger lands: tapped again.
        for (int tap = 0; tap < 4 && Page_TravelOverview::cityDestination != city; ++tap) {
            if (tap > 0)
                for (int i = 0; i < 30; ++i)
                    Frame();
            TapVisiblePart(city->Object());
        }
        ASSERT_EQ(Page_TravelOverview::cityDestination, city) << name << "; " << Where() << Talk();
        for (int i = 0; i < 30; ++i)
            Frame();
        const engine::Node* buy = Page_TravelOverview::instance->GetNode().Find("TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY");
        ASSERT_NE(buy, nullptr);
        // The button stands by the destination on the screen: a player taps it once the view has settled.
        engine::Vec2 at = engine::UiRoot::Main()->WorldToScreen(buy->Position());
        int still = 0;
        RunUntil([&] {
            const engine::Vec2 now = engine::UiRoot::Main()->WorldToScreen(buy->Position());
            still = engine::math::Length(now - at) < 0.5f ? still + 1 : 0;
            at = now;
            return still >= 5;
        }, 900);
        // A finger lands a little off the button's middle, where the shrunken unlock panel's last
        // fraction of a pixel lies.
        TapAt(at + engine::Vec2(3, 2));
        ASSERT_TRUE(Menu::IsState(Menu::State::Travel)) << "no ticket to " << name << "; " << Where() << Talk();
        ASSERT_TRUE(RunUntil([] { return !Page_Travel::IsTravelling(); }, 3000));
        ASSERT_EQ(GameState::currentCity, city);
    }

    static bool Shown(const engine::Handle<engine::SceneObject>& button) { return button && button->ActiveInHierarchy(); }

    // Waits for the bubble's button and taps it; false when it never showed.
    bool TapBubbleButton(engine::Handle<engine::SceneObject> SpeechBubble::*button, int maxFrames = 600)
    {
        if (!RunUntil([&] { return Bubble() && Shown(Bubble()->*button); }, maxFrames))
            return false;
        TapUi(*(Bubble()->*button));
        return true;
    }

    // Reads on through the conversation, tapping OK and yes, until the question waits or the script ends.
    void TalkUntilQuestionOrEnd()
    {
        if (!TalkUntil([] { return Page_NPCQuestion::IsWaitingForAnswer() || !ActionController::IsExecuting(); }))
            FAIL() << "the conversation never ended";
    }

    // Plays on, tapping every OK and yes the bubble shows, until the condition holds; false when it never did.
    template <typename Condition>
    bool TalkUntil(Condition condition)
    {
        for (int frame = 0; frame < 3000; ++frame) {
            if (condition())
                return true;
            if (SpeechBubble* bubble = Bubble(); bubble && Page_NPC::IsConversationActive()) {
                if (Shown(bubble->btnOk)) {
                    TapUi(*bubble->btnOk);
                    continue;
                }
                if (Shown(bubble->btnYes)) {
                    TapUi(*bubble->btnYes);
                    continue;
                }
            }
            Frame();
        }
        return false;
    }

    // Every mission on the globe or under way, its chain's adjustments, and each taxi quest's route.
    static std::vector<std::string> MissionsOnTheGlobe()
    {
        std::vector<std::string> lines;
        for (const auto& m : MissionController::missions) {
            if (!m->available && !m->in_progress)
                continue;
            std::string line = m->title + " at " + (m->pickupCity ? m->pickupCity->Name() : "-") + " by "
                + (m->npcInfo ? m->npcInfo->name : "-") + (m->in_progress ? " under way" : "");
            if (m->superMission)
                for (const auto& [from, to] : m->superMission->adjustments)
                    line += " moved " + from->Name() + ">" + to->Name();
            for (const auto& task : m->tasks)
                line += " task " + (task->spawnCity ? task->spawnCity->Name() : std::string("-")) + ">"
                    + (task->destinationCity ? task->destinationCity->Name() : std::string("-"));
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    static int Count(std::string_view type, const City* at)
    {
        int n = 0;
        for (const Item* item : GameState::items)
            n += item->type->name == type && item->current_city == at;
        return n;
    }

    static NPC& Keeper() { return *Foghorn().npc; }
    static Mission& Foghorn() { return *MissionController::FindMissionByTitle("Foghorn Blues"); }
    static Mission& FoghornNorth() { return *MissionController::FindMissionByTitle("-Foghorn Blues"); }
    static Mission& FoghornHome() { return *MissionController::FindMissionByTitle("--Foghorn Blues"); }

    // The coins of a fountain that have landed and wait to be picked up.
    static int PendingCoins()
    {
        int sum = 0;
        for (const Coin* coin : CoinController::coins)
            sum += coin->Object().ActiveInHierarchy() && coin->CanCollect() ? coin->amount : 0;
        return sum;
    }

    static int Coins() { return GameState::GetMoney() + GameState::moneyEarnedButNotYetAdded; }
    static int Stars() { return GameState::numTotalStars + GameState::starsEarnedButNotYetAdded; }

    // A tourist waiting on the globe, but the one given.
    static Mission* TaxiQuestOnTheGlobe(const Mission* other = nullptr)
    {
        for (const auto& m : MissionController::missions)
            if (m->IsGenerated() && m->available && !m->in_progress && !m->completed && m->npc && m->pickupCity
                && m.get() != other)
                return m.get();
        return nullptr;
    }

    // The play resumes where the tourist waits; the arrival checks approach him, and yes takes him on.
    void TakeOn(Mission*& taxi, const Mission* other = nullptr)
    {
        StartAt(taxi->pickupCity->Name());
        taxi = TaxiQuestOnTheGlobe(other);
        ASSERT_TRUE(taxi && taxi->npc && taxi->pickupCity == GameState::currentCity) << "the save keeps the tourist where he waits";
        Menu::SetState(Menu::State::SpinningTheGlobe);
        ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::QuestApproach); }, 900)) << Where() << Talk();
        ASSERT_TRUE(TalkUntil([&] { return taxi->in_progress && OnBoard(); })) << "the tourist is taken on; " << Where() << Talk();
    }

    bool SawBanner(std::string_view banner) const { return std::ranges::find(banners, banner) != banners.end(); }

    // The keeper's first errand played to its end with the right answer: the lantern delivered at Los
    // Angeles, and his next offer there taken.
    void DeliverTheLantern()
    {
        AnswerTheKeeper(true);
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(TravelTo("Los Angeles"));
        ASSERT_TRUE(TalkUntil([] { return Foghorn().completed && FoghornNorth().in_progress && OnBoard(); }))
            << "the lantern delivered, the keeper's next errand taken";
        // The coins lie under the ticket's button: picked up first, as a player does.
        CollectCoins();
    }

    // From Las Vegas, the neighbour of the chain's first city and of its errand, to the keeper's offer,
    // read up to its question.
    void ArriveAtTheKeeper()
    {
        ASSERT_TRUE(loaded);
        StartAt("Las Vegas");
        EnterBoard();
        ASSERT_TRUE(Foghorn().available) << "the lowest level of the USA chains is on the globe";
        ASSERT_EQ(Foghorn().pickupCity->Name(), "San Francisco");
        ASSERT_NO_FATAL_FAILURE(TravelTo("San Francisco"));
        ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::QuestApproach); }, 300)) << "the arrival checks approach";
        ASSERT_TRUE(TapBubbleButton(&SpeechBubble::btnYes)) << "the offer asks yes or X";
        TalkUntilQuestionOrEnd();
        ASSERT_TRUE(Page_NPCQuestion::IsWaitingForAnswer());
    }

    // The keeper's offer answered, read to its end, and the board back.
    void AnswerTheKeeper(bool right)
    {
        ArriveAtTheKeeper();
        if (HasFatalFailure())
            return;
        Answer(right);
        TalkUntilQuestionOrEnd();
        ASSERT_TRUE(RunUntil(OnBoard, 900)) << "the offer's scenes end on the board";
    }

    // Taps the right or a wrong answer of the waiting question.
    void Answer(bool right)
    {
        ASSERT_TRUE(RunUntil([] { return Page_NPCQuestion::IsWaitingForAnswer(); }, 600));
        Page_NPCQuestion& page = *Page_NPCQuestion::instance;
        int slot = page.correctOptionIndex;
        // A wrong answer is any other slot that shows one: a question may have fewer answers than slots.
        for (int step = 1; !right && step < int(Page_NPCQuestion::SlotCount); ++step) {
            const int other = (page.correctOptionIndex + step) % int(Page_NPCQuestion::SlotCount);
            if (page.btnOptions[size_t(other)] && page.btnOptions[size_t(other)]->Object().ActiveInHierarchy()) {
                slot = other;
                break;
            }
        }
        ASSERT_TRUE(right || slot != page.correctOptionIndex) << "no wrong answer shows";
        ASSERT_TRUE(page.btnOptions[size_t(slot)]);
        TapUi(page.btnOptions[size_t(slot)]->Object());
    }
};

} // namespace


TEST_F(MissionPlay, TheKeepersChainRightAnswerPickupErrandAndCompletionPay)
{
    AnswerTheKeeper(true);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(Foghorn().in_progress);
    EXPECT_TRUE(GameState::activeMissions.Contains(&Foghorn()));
    City* losAngeles = CityController::FindCityByName("Los Angeles");
    EXPECT_EQ(Count("Lantern", losAngeles), 1) << "the pickup pops the task's item at its city";

    const int gems = GameState::GetNumGems();
    const int stars = GameState::numTotalStars + GameState::starsEarnedButNotYetAdded;
    ItemType& piece = *ItemController::FindItemTypeByName("Golden Gate Bridge 1");
    const int pieces = piece.num_acquired;
    ASSERT_NO_FATAL_FAILURE(TravelTo("Los Angeles"));
    ASSERT_FALSE(Foghorn().completed);
    const int coins = GameState::GetMoney() + GameState::moneyEarnedButNotYetAdded;
    EXPECT_EQ(Count("Lantern", losAngeles), 0) << "the lantern is picked up";
    // The keeper walks along, so the lantern reaches him here: his thanks close the mission.
    ASSERT_TRUE(TalkUntil([] { return Foghorn().completed && OnBoard(); })) << "the delivery completes the mission";
    ASSERT_TRUE(RunUntil([] { return PendingCoins() > 0; }, 600)) << "the fountain's coins land";
    EXPECT_EQ(GameState::GetMoney() + GameState::moneyEarnedButNotYetAdded + PendingCoins(), coins + 50) << "coins";
    EXPECT_EQ(GameState::numTotalStars + GameState::starsEarnedButNotYetAdded, stars + 2) << "stars";
    EXPECT_EQ(piece.num_acquired, pieces + 1) << "the piece";
    EXPECT_EQ(GameState::GetNumGems(), gems) << "this mission pays no gems";
}

TEST_F(MissionPlay, AWrongAnswerFailsTheOfferTheKeeperSleepsAndGemsWakeHim)
{
    AnswerTheKeeper(false);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(Foghorn().IsFailed());
    EXPECT_FALSE(Foghorn().in_progress);
    EXPECT_TRUE(RunUntil([] { return Keeper().IsSleeping(); }, 300));

    const int gems = GameState::GetNumGems();
    TapGround(Keeper().Object());
    ASSERT_TRUE(TapBubbleButton(&SpeechBubble::btnRetry)) << "the sleeper offers a wake-up for gems";
    EXPECT_LT(GameState::GetNumGems(), gems);
    EXPECT_FALSE(Foghorn().IsFailed());
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::QuestApproach); }, 300)) << "awake, he asks again";
}

TEST_F(MissionPlay, SaveAndLoadKeepTheChainsTheirAdjustmentsAndTheTaxiQuests)
{
    AnswerTheKeeper(true);
    if (HasFatalFailure())
        return;
    const std::vector<std::string> before = MissionsOnTheGlobe();
    ASSERT_TRUE(std::ranges::any_of(before, [](const std::string& line) { return line.starts_with(" at "); }))
        << "a taxi quest stands on the globe";
    ASSERT_TRUE(std::ranges::any_of(before, [](const std::string& line) { return line.find("Foghorn Blues at San Francisco by Lighthouse Keeper under way") == 0; }));

    GameState::SaveGameState();
    ASSERT_TRUE(GameState::LoadGameState(0));
    Frame();
    EXPECT_EQ(MissionsOnTheGlobe(), before);
    EXPECT_TRUE(GameState::activeMissions.Contains(&Foghorn()));
    EXPECT_TRUE(SuperMission::IsNPCReserved(Foghorn().npcInfo)) << "the running chain reserves again";
}

// The keeper stays for the rest of his chain: north with him past the spyglass, which pays gems and raises
// the bridge, then home to Portland, which ends the chain with its banner; the tag of its first mission
// brings the capital's chain onto the globe.
TEST_F(MissionPlay, TheChainGoesNorthRaisesItsSouvenirEndsWithItsBannerAndOpensTheNextChain)
{
    DeliverTheLantern();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Keeper().IsFollowing()) << "he tags along";
    ASSERT_NO_FATAL_FAILURE(TravelTo("San Francisco"));
    ASSERT_NO_FATAL_FAILURE(TravelTo("Portland"));
    // The keeper befriended is Canada's first objective: its stamp comes before the board.
    ASSERT_TRUE(RunUntil(OnBoard, 1800));
    EXPECT_EQ(Count("Spyglass", CityController::FindCityByName("Portland")), 0) << "the spyglass is picked up";

    WonderInfo& bridge = *WonderController::FindWonderByName("Golden Gate Bridge");
    ASSERT_FALSE(bridge.acquired);
    const int gems = GameState::GetNumGems();
    const int stars = Stars();
    ASSERT_NO_FATAL_FAILURE(TravelTo("Seattle"));
    const int coins = Coins();
    ASSERT_TRUE(TalkUntil([] { return FoghornNorth().completed && FoghornHome().in_progress && OnBoard(); }))
        << "arriving completes the errand, and the keeper's last one is taken";
    ASSERT_TRUE(RunUntil([] { return PendingCoins() > 0; }, 600));
    EXPECT_EQ(Coins() + PendingCoins(), coins + 100) << "coins";
    EXPECT_EQ(GameState::GetNumGems(), gems + 2) << "gems";
    EXPECT_EQ(Stars(), stars + 3 + 1) << "the mission's stars and the souvenir's";
    EXPECT_TRUE(bridge.acquired && bridge.placed) << "the souvenir is placed";
    EXPECT_TRUE(SawBanner("Golden Gate Bridge / " + engine::Localization::Get("you_got_a_wonder"))) << "the souvenir rose";
    const std::string chainBanner = "BAY FOG LIGHT / " + engine::Localization::Get("mission_complete");
    EXPECT_FALSE(SawBanner(chainBanner)) << "a mission with a souvenir and a next one ends no chain";
    ASSERT_NO_FATAL_FAILURE(CollectCoins());

    ASSERT_NO_FATAL_FAILURE(TravelTo("Portland"));
    ASSERT_TRUE(TalkUntil([] { return FoghornHome().completed && OnBoard(); })) << "home in Portland";
    EXPECT_TRUE(SawBanner(chainBanner)) << "the chain ends with its banner";
    SuperMission& chain = *Foghorn().superMission;
    EXPECT_TRUE(std::ranges::all_of(chain.missions, [](const Mission* m) { return m->completed && !m->available; }));
    EXPECT_NE(std::ranges::find(GameState::acquiredTags, "USA2"), GameState::acquiredTags.end()) << "the chain's tag";
    EXPECT_TRUE(MissionController::FindMissionByTitle("Stopped Clocks")->available) << "the chain needing that tag appears";
}

// A tourist is taken to the destination he names and pays the fare; another, taken on, is let go.
TEST_F(MissionPlay, ATaxiQuestIsDeliveredAndAnotherCancelled)
{
    ASSERT_TRUE(loaded);
    StartAt("Las Vegas");
    EnterBoard();
    Mission* taxi = TaxiQuestOnTheGlobe();
    ASSERT_NE(taxi, nullptr) << "the top-up fills the region with taxi quests";
    ASSERT_NO_FATAL_FAILURE(TakeOn(taxi));
    ASSERT_FALSE(taxi->tasks.empty());
    City* destination = taxi->tasks.front()->destinationCity;
    ASSERT_NE(destination, nullptr);
    ASSERT_NE(destination, GameState::currentCity);
    const int fare = taxi->moneyReward;
    EXPECT_GT(fare, 0);
    EXPECT_EQ(fare % 5, 0);
    ASSERT_NO_FATAL_FAILURE(TravelTo(*destination));
    const int coins = Coins();
    ASSERT_TRUE(TalkUntil([&] { return taxi->completed && OnBoard(); })) << "arriving delivers him";
    ASSERT_TRUE(RunUntil([] { return PendingCoins() > 0; }, 600));
    EXPECT_EQ(Coins() + PendingCoins(), coins + fare) << "the fare";
    ASSERT_NO_FATAL_FAILURE(CollectCoins());

    Mission* next = TaxiQuestOnTheGlobe(taxi);
    ASSERT_NE(next, nullptr) << "another tourist waits";
    ASSERT_NO_FATAL_FAILURE(TakeOn(next, taxi));
    NPC* second = next->npc.Get();
    // Once he has taken his place in the line, a tap on him asks how the ride goes.
    ASSERT_TRUE(RunUntil([&] { return !Page_NPC::IsConversationActive() && !second->isWalking; }, 600));
    TapVisiblePart(second->Object());
    ASSERT_TRUE(TapBubbleButton(&SpeechBubble::btnNo)) << "a tourist under way can be let go; " << Where() << Talk();
    ASSERT_TRUE(TalkUntil([&] { return !next->in_progress && OnBoard(); })) << Where() << Talk();
    EXPECT_FALSE(GameState::activeMissions.Contains(next));
    EXPECT_FALSE(second->IsFollowing()) << "he stays behind";
}

// Scenes move the camera without a page of their own driving it: the cut-scene page, shown in every
// state, keeps the rig on the camera's position.
TEST_F(MissionPlay, TheCutScenePageKeepsTheRigOnTheCamerasPosition)
{
    ASSERT_TRUE(loaded);
    StartAt("Denver");
    EnterBoard();
    Menu::SetState(Menu::State::CutScene);
    Frame();
    const GeoPos over(10, -40, 3);
    CameraController::instance->cameraGeoPos = over;
    Frame();
    // The rig's ground point lies under the camera's position.
    const engine::Vec3 ground = CameraController::instance->pivotCameraGround->GetNode().Position();
    EXPECT_LT(engine::math::Length(ground - over.GetElevated(0).GetWorldPos()), 0.01f);
}

// The capital's chain on the shipped content: the clockmaker's meeting puts the watchman's own mission
// at Nashville, his round to Atlanta ends with the chain's banner, and the clockmaker home raises the
// monument.
TEST_F(MissionPlay, TheCapitalsChainBringsTheClockmakerToTheWatchmanAndRaisesTheMonument)
{
    ASSERT_TRUE(loaded);
    GameState::AcquireTag("USA2");
    StartAt("Philadelphia");
    EnterBoard();
    Mission& clocks = *MissionController::FindMissionByTitle("Stopped Clocks");
    Mission& meeting = *MissionController::FindMissionByTitle("-Stopped Clocks");
    Mission& home = *MissionController::FindMissionByTitle("--Stopped Clocks");
    Mission& round = *MissionController::FindMissionByTitle("Night Rounds");
    ASSERT_TRUE(clocks.available) << "the capital's chain";
    ASSERT_EQ(clocks.pickupCity->Name(), "Washington");
    ASSERT_NO_FATAL_FAILURE(TravelTo("Washington"));
    ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::QuestApproach); }, 300));
    ASSERT_TRUE(TalkUntil([&] { return clocks.in_progress && OnBoard(); })) << Where() << Talk();
    ASSERT_NO_FATAL_FAILURE(TravelTo("Philadelphia"));
    ASSERT_TRUE(RunUntil(OnBoard, 900)) << Where() << Talk();
    ASSERT_NO_FATAL_FAILURE(TravelTo("Washington"));
    ASSERT_TRUE(TalkUntil([&] { return OnBoard(); })) << Where() << Talk();
    ASSERT_NO_FATAL_FAILURE(TravelTo("Atlanta"));
    ASSERT_TRUE(TalkUntil([&] { return OnBoard(); })) << Where() << Talk();
    ASSERT_NO_FATAL_FAILURE(TravelTo("Washington"));
    ASSERT_TRUE(TalkUntil([&] { return clocks.completed && meeting.in_progress && OnBoard(); })) << Where() << Talk();

    // Taking the clockmaker along spawns the watchman's mission, so he stands at Nashville.
    NPC* watchman = round.npc.Get();
    ASSERT_NE(watchman, nullptr) << "the watchman is on the globe";
    ASSERT_NE(watchman->current_city, nullptr);
    EXPECT_EQ(watchman->current_city->Name(), "Nashville");
    EXPECT_TRUE(round.available);
    ASSERT_NO_FATAL_FAILURE(CollectCoins());
    ASSERT_NO_FATAL_FAILURE(TravelTo(*CityController::FindCityByName("Nashville")));
    ASSERT_TRUE(TalkUntil([&] { return meeting.completed && home.in_progress && OnBoard(); }))
        << "the meeting completes and the clockmaker heads home; " << Where() << Talk();
    // With the clockmaker's mission under way the arrival offers nothing more: a tap asks the watchman.
    ASSERT_TRUE(RunUntil([&] { return !Page_NPC::IsConversationActive() && !watchman->isWalking; }, 600));
    TapVisiblePart(watchman->Object());
    ASSERT_TRUE(TalkUntil([&] { return round.in_progress && OnBoard(); })) << "the watchman comes along; " << Where() << Talk();

    const std::string chainBanner = "CAPITAL CLOCKS / " + engine::Localization::Get("mission_complete");
    ASSERT_NO_FATAL_FAILURE(CollectCoins());
    ASSERT_NO_FATAL_FAILURE(TravelTo("Atlanta"));
    ASSERT_TRUE(TalkUntil([&] { return round.completed && OnBoard(); })) << "the watchman's round; " << Where() << Talk();
    EXPECT_TRUE(SawBanner(chainBanner)) << "a chain's mission without a reward item, souvenir or next mission shows its banner";

    WonderInfo& monument = *WonderController::FindWonderByName("Washington Monument");
    ASSERT_FALSE(monument.acquired);
    ASSERT_NO_FATAL_FAILURE(TravelTo("Washington"));
    // The chain's stars complete a level: its gift follows the completion.
    ASSERT_TRUE(TalkUntil([&] { return home.completed && (OnBoard() || Menu::IsState(Menu::State::LevelUp)); }))
        << Where() << Talk();
    EXPECT_TRUE(monument.acquired && monument.placed) << "the monument is raised";
    EXPECT_TRUE(SawBanner("Washington Monument / " + engine::Localization::Get("you_got_a_wonder")));
}
