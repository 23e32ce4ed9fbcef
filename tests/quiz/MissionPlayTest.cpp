#include "quiz/PlayFixture.h"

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
#include "quiz/Page_Travel.h"
#include "quiz/Page_TravelOverview.h"
#include "world/City.h"
#include "world/CityController.h"
#include "characters/SpeechBubble.h"

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace game;

namespace {

class MissionPlay : public play::PlayFixture {
protected:
    static bool OnBoard() { return Menu::IsState(Menu::State::Overview_Travel); }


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
        ASSERT_TRUE(RunUntil(OnBoard, 600));
        const City& here = *GameState::currentCity;
        CameraController::instance->cameraGeoPos = GeoPos((here.geopos.lattitude + city->geopos.lattitude) / 2,
            (here.geopos.longitude + city->geopos.longitude) / 2, 2);
        for (int i = 0; i < 10; ++i)
            Frame();
        TapVisiblePart(city->Object());
        ASSERT_EQ(Page_TravelOverview::cityDestination, city) << name;
        for (int i = 0; i < 30; ++i)
            Frame();
        const engine::Node* buy = Page_TravelOverview::instance->GetNode().Find("TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY");
        ASSERT_NE(buy, nullptr);
        TapAt(engine::UiRoot::Main()->WorldToScreen(buy->Position()));
        ASSERT_TRUE(Menu::IsState(Menu::State::Travel));
        ASSERT_TRUE(RunUntil([] { return !Page_Travel::IsTravelling(); }, 3000));
        ASSERT_EQ(GameState::currentCity, city);
    }

    static SpeechBubble* Bubble() { return Page_NPC::instance ? Page_NPC::instance->speechBubble.Get() : nullptr; }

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

    // From Las Vegas, the neighbour of the chain's first city and of its errand, to the keeper's offer,
    // read up to its question.
    void ArriveAtTheKeeper()
    {
        ASSERT_TRUE(loaded);
        StartAt("Las Vegas");
        EnterBoard();
        ASSERT_TRUE(Foghorn().available) << "the lowest level of the USA chains is on the globe";
        ASSERT_EQ(Foghorn().pickupCity->Name(), "San Francisco");
        TravelTo("San Francisco");
        ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::QuestApproach); }, 300)) << "the arrival checks approach";
        ASSERT_TRUE(TapBubbleButton(&SpeechBubble::btnYes)) << "the offer asks yes or X";
        TalkUntilQuestionOrEnd();
        ASSERT_TRUE(Page_NPCQuestion::IsWaitingForAnswer());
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
    ArriveAtTheKeeper();
    if (HasFatalFailure())
        return;
    Answer(true);
    TalkUntilQuestionOrEnd();
    ASSERT_TRUE(RunUntil(OnBoard, 900)) << "the pickup's cut-scene ends on the board";
    EXPECT_TRUE(Foghorn().in_progress);
    EXPECT_TRUE(GameState::activeMissions.Contains(&Foghorn()));
    City* losAngeles = CityController::FindCityByName("Los Angeles");
    EXPECT_EQ(Count("Lantern", losAngeles), 1) << "the pickup pops the task's item at its city";

    const int gems = GameState::GetNumGems();
    const int stars = GameState::numTotalStars + GameState::starsEarnedButNotYetAdded;
    ItemType& piece = *ItemController::FindItemTypeByName("Golden Gate Bridge 1");
    const int pieces = piece.num_acquired;
    TravelTo("Los Angeles");
    ASSERT_FALSE(Foghorn().completed);
    const int coins = GameState::GetMoney() + GameState::moneyEarnedButNotYetAdded;
    EXPECT_EQ(Count("Lantern", losAngeles), 0) << "the lantern is picked up";
    // The keeper walks along, so the lantern reaches him here: his thanks close the mission.
    ASSERT_TRUE(TalkUntil([] { return Foghorn().completed && OnBoard(); })) << "the delivery completes the mission";
    const auto pending = [] {
        int sum = 0;
        for (const Coin* coin : CoinController::coins)
            sum += coin->Object().ActiveInHierarchy() && coin->CanCollect() ? coin->amount : 0;
        return sum;
    };
    ASSERT_TRUE(RunUntil([&] { return pending() > 0; }, 600)) << "the fountain's coins land";
    EXPECT_EQ(GameState::GetMoney() + GameState::moneyEarnedButNotYetAdded + pending(), coins + 50) << "coins";
    EXPECT_EQ(GameState::numTotalStars + GameState::starsEarnedButNotYetAdded, stars + 2) << "stars";
    EXPECT_EQ(piece.num_acquired, pieces + 1) << "the piece";
    EXPECT_EQ(GameState::GetNumGems(), gems) << "this mission pays no gems";
}

TEST_F(MissionPlay, AWrongAnswerFailsTheOfferTheKeeperSleepsAndGemsWakeHim)
{
    ArriveAtTheKeeper();
    if (HasFatalFailure())
        return;
    Answer(false);
    TalkUntilQuestionOrEnd();
    ASSERT_TRUE(RunUntil(OnBoard, 900));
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
    ArriveAtTheKeeper();
    if (HasFatalFailure())
        return;
    Answer(true);
    TalkUntilQuestionOrEnd();
    ASSERT_TRUE(RunUntil(OnBoard, 900));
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
