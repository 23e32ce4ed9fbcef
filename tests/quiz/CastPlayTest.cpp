#include "quiz/PlayFixture.h"

#include "characters/Emoticon.h"
#include "characters/FollowController.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/NPC.h"
#include "characters/SpeechBubble.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "globe/CameraController.h"
#include "missions/ActionController.h"
#include "missions/ActionSequence.h"
#include "missions/Mission.h"
#include "quiz/Page_Travel.h"
#include "quiz/Page_TravelOverview.h"
#include "world/City.h"
#include "world/CityController.h"

#include "engine/base/WallClock.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace game;
using State = CharacterController::State;
using engine::Vec3;

namespace {

// Where each item of the game state is: its type and its city, "hat" or its place in the line.
std::vector<std::string> ItemPlaces()
{
    std::vector<std::string> places;
    for (const Item* item : GameState::items) {
        std::string where = item->current_city ? item->current_city->Name() : "nowhere";
        if (item->state == Item::State::EQUIPPED)
            where = "hat";
        const auto& line = FollowController::listFollowers;
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i].Get() == item)
                where = "line " + std::to_string(i);
        places.push_back(item->type->name + " " + where);
    }
    std::sort(places.begin(), places.end());
    return places;
}

float Distance(Vec3 a, Vec3 b) { return engine::math::Length(a - b); }

// The shipped game after its title page, with a save of items at cities, a worn hat and an item in the line
// written by the game and loaded back, then characters on fixture missions: here, next door, two following and
// one asleep elsewhere.
class CastPlay : public play::PlayFixture {
protected:
    CastPlay()
    {
        TestMissions::StopStoryChains();
        here = GameState::currentCity;
        for (City* city : CityController::listCities) {
            if (city == here || city->IsRegionLocked())
                continue;
            const bool neighbour = here->GetConnectionTo(*city) != nullptr;
            if (neighbour && !next)
                next = city;
            else if (neighbour && !dest)
                dest = city;
            else if (!neighbour && !far)
                far = city;
            else if (!neighbour && !beyond)
                beyond = city;
        }
        CameraController::instance->cameraGeoPos = GeoPos(here->geopos.lattitude, here->geopos.longitude, 2);
    }


    // The save: two items at cities, a hat put on by the game and an item walked into the line.
    void WriteItemSave()
    {
        ItemController::CreateItem(*ItemController::FindItemTypeByName("Compass"), *dest, 0.2f);
        ItemController::CreateItem(*ItemController::FindItemTypeByName("Sextant"), *beyond, 0.2f);
        Item& hat = *ItemController::CreateItem(*ItemController::FindItemTypeByName("Top Hat"), *here, 0.2f);
        Item& spyglass = *ItemController::CreateItem(*ItemController::FindItemTypeByName("Spyglass"), *here, 0.2f);
        hat.Popup();
        spyglass.Popup();
        hat.GiveTo(NPCController::player->GetNode(), Item::Receiver::PLAYER_EQUIP);
        spyglass.MoveToFollowers();
        ASSERT_TRUE(RunUntil([&] { return hat.state == Item::State::EQUIPPED && spyglass.state == Item::State::FOLLOW; }));
        GameState::SaveGameState();
        ASSERT_TRUE(GameState::LoadGameState(0));
        Frame();
    }

    NPC& Character(size_t nth)
    {
        size_t seen = 0;
        for (const auto& info : NPCController::listInfos)
            if (info->type == NPCInfo::Type::NPC && info->name != play::PastTutorial::avatar && seen++ == nth)
                return *NPCController::CreateNPC(*info);
        throw std::logic_error("too few characters");
    }

    NPC& Parked(size_t nth, City& city)
    {
        NPC& npc = Character(nth);
        NPCController::PlaceNPC(npc, missions.At(city, &npc));
        return npc;
    }

    NPC& Following(size_t nth)
    {
        NPC& npc = Parked(nth, *here);
        npc.currentMission->in_progress = true;
        GameState::activeMissions.Insert(npc.currentMission);
        npc.WalkToPlayerQueue();
        return npc;
    }

    static int IndexInLine(const Collectible& walker)
    {
        const auto& line = FollowController::listFollowers;
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i].Get() == &walker)
                return int(i);
        return -1;
    }

    static float FromSlot(const Collectible& walker)
    {
        Vec3 facing {0, 0, 1};
        return Distance(walker.GetNode().Position(), FollowController::GetPositionInFollowerLine(IndexInLine(walker), facing));
    }

    static bool OnBoard() { return Menu::IsState(Menu::State::Overview_Travel); }

    TestMissions missions;
    City* here = nullptr;
    City* next = nullptr;
    City* dest = nullptr;
    City* far = nullptr;
    City* beyond = nullptr;
};

} // namespace

TEST_F(CastPlay, TheCastEntersWalksPicksUpWakesThinksAndTheItemsSurviveTheSave)
{
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(next && dest && far && beyond) << "two neighbours and two cities beyond";
    WriteItemSave();
    if (HasFatalFailure())
        return;
    const std::vector<std::string> fromSave {"Compass " + dest->Name(), "Sextant " + beyond->Name(), "Spyglass line 0",
        "Top Hat hat"};
    EXPECT_EQ(ItemPlaces(), fromSave);

    // A mission placed at an occupied city clears the character standing there: the followers go first.
    NPC& first = Following(2);
    NPC& second = Following(3);
    NPC& atHere = Parked(0, *here);
    atHere.currentMission->actionsOnApproach = ActionSequence::Parse("Hello there!", Act::Response::YES_CANCEL, 0);
    NPC& nextDoor = Parked(1, *next);
    NPC& sleeper = Parked(4, *far);
    sleeper.currentMission->failedUntil = engine::WallClock::Now().AddSeconds(3600);

    // The entry brings everyone in: the line behind the avatar, the parked characters at their cities.
    CameraController::instance->cameraGeoPos = GeoPos(here->geopos.lattitude, here->geopos.longitude, 2);
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(RunUntil(OnBoard, 900));
    for (int i = 0; i < 60; ++i)
        Frame();
    for (const NPC* npc : {&atHere, &nextDoor, &first, &second, &sleeper})
        EXPECT_TRUE(npc->IsActive()) << npc->Object().Name();
    EXPECT_EQ(IndexInLine(first), 1);
    EXPECT_EQ(IndexInLine(second), 2);
    EXPECT_EQ(here->parkedNPCs, std::vector<NPC*> {&atHere});
    EXPECT_LT(Distance(nextDoor.GetWorldPos(), next->GetParkedNPCSpot(nextDoor)), 0.05f);
    EXPECT_LT(Distance(atHere.GetWorldPos(), here->GetNode().Position()), 0.5f);
    EXPECT_EQ(next->GetCurrentOccupant(), &nextDoor) << "a character wins over an item";
    const auto* waiting = dynamic_cast<const Item*>(dest->GetCurrentOccupant());
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->type->name, "Compass");
    EXPECT_TRUE(RunUntil([&] { return sleeper.IsSleeping(); }, 120));
    EXPECT_FALSE(ActionController::IsExecuting()) << "with the followers' missions active the character here waits";
    EXPECT_NE(Menu::GetState(), Menu::State::QuestApproach);

    // A tap on the character next door picks its city on the board; a tap on the next city picks that one.
    TapGround(nextDoor.Object());
    EXPECT_EQ(Page_TravelOverview::cityDestination, next);
    Frame();
    TapGround(dest->Object());
    ASSERT_EQ(Page_TravelOverview::cityDestination, dest);
    for (int i = 0; i < 30; ++i)
        Frame();

    // The walk: the followers keep to their slots and the item waiting at the destination joins the line once.
    const engine::Node* buy = Page_TravelOverview::instance->GetNode().Find("TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY");
    ASSERT_NE(buy, nullptr);
    TapAt(engine::UiRoot::Main()->WorldToScreen(buy->Position()));
    ASSERT_TRUE(Menu::IsState(Menu::State::Travel));
    Item* compass = dest->GetCurrentOccupant() ? dynamic_cast<Item*>(dest->GetCurrentOccupant()) : nullptr;
    ASSERT_NE(compass, nullptr);
    int pickups = 0;
    float lag = 0;
    bool wasPickingUp = false;
    const engine::Handle<Item> watched(compass);
    ASSERT_TRUE(RunUntil([&] {
        if (const Item* item = watched.Get()) {
            const bool picking = item->state == Item::State::PICKINGUP;
            pickups += picking && !wasPickingUp;
            wasPickingUp = picking;
        }
        lag = std::max({lag, FromSlot(first), FromSlot(second)});
        return !Page_Travel::IsTravelling() && OnBoard();
    }, 3000));
    EXPECT_LT(lag, 0.5f) << "the line stays behind the walking avatar";
    ASSERT_TRUE(RunUntil([&] { return compass->state == Item::State::FOLLOW; }, 600));
    EXPECT_EQ(pickups, 1);
    EXPECT_EQ(compass->current_city, nullptr);
    EXPECT_EQ(std::count_if(FollowController::listFollowers.begin(), FollowController::listFollowers.end(),
                  [&](const auto& f) { return f.Get() == compass; }),
        1);
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_LT(FromSlot(first), 2 * first.radius) << "at rest within the gap rule's reach of the slot";
    EXPECT_LT(FromSlot(second), 2 * second.radius);

    // The clock runs past the cool-down: the sleeper wakes and the board goes through the checks once.
    engine::WallClock::Advance(3600);
    // A pass of the checks with nothing to do counts one visit and ends on the board within its frame.
    const int visits = GameState::currentCity->numVisits;
    ASSERT_TRUE(RunUntil([&] { return !sleeper.IsSleeping(); }, 10));
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_TRUE(OnBoard());
    EXPECT_EQ(GameState::currentCity->numVisits, visits + 1);
    EXPECT_EQ(sleeper.GetAnimationState(), State::IDLE);

    // A thought bubble over the character at the old city types its text and shows its icons as it goes.
    SpeechBubble* pooled = nullptr;
    for (SpeechBubble* bubble : engine::Runtime::Get().FindObjectsOfType<SpeechBubble>(true))
        if (bubble->Object().Name() == "ThoughtBubble")
            pooled = bubble;
    ASSERT_NE(pooled, nullptr);
    SpeechBubble::thoughtBubbleTemplate = pooled;
    SpeechBubble* thought = SpeechBubble::CreateNewThoughtBubble(atHere);
    ASSERT_NE(thought, nullptr);
    atHere.thought = thought;
    thought->Open(atHere, "A @s for me and a @g too", false, false);
    Frame();
    EXPECT_TRUE(thought->IsTypingInProgress());
    const engine::SceneObject& star = *thought->pivotEmoticons[size_t(Emoticon::Icon::STAR)];
    const engine::SceneObject& gem = *thought->pivotEmoticons[size_t(Emoticon::Icon::GEM)];
    bool starBeforeGem = false;
    ASSERT_TRUE(RunUntil([&] {
        starBeforeGem |= star.ActiveSelf() && !gem.ActiveSelf();
        return !thought->IsTypingInProgress();
    }, 300));
    EXPECT_TRUE(starBeforeGem) << "each icon shows when the typing reaches it";
    EXPECT_TRUE(star.ActiveSelf());
    EXPECT_TRUE(gem.ActiveSelf());
    EXPECT_TRUE(atHere.IsThinking());

    // Save and load give the same items, the same hat and the same item line.
    const std::vector<std::string> places = ItemPlaces();
    EXPECT_EQ(places, (std::vector<std::string> {"Compass line 3", "Sextant " + beyond->Name(), "Spyglass line 0",
        "Top Hat hat"}));
    GameState::SaveGameState();
    ASSERT_TRUE(GameState::LoadGameState(0));
    const std::vector<std::string> loadedItems = ItemPlaces();
    const std::vector<std::string> expected {"Compass line 1", "Sextant " + beyond->Name(), "Spyglass line 0", "Top Hat hat"};
    EXPECT_EQ(loadedItems, expected) << "the characters are not saved yet, so the items close up in their order";
}
