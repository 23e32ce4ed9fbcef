/*
 * Checks what happens to parked characters and followers on arrival at a city, and who becomes a
 * city's occupant. Each test places cities and characters, sets the facts of their missions
 * through RecordedFaces, calls ArrivalCast or CityOccupants and reads back states, positions or
 * recorded cut scenes. GameState and the cut-scene hook are static, so what a test puts there must
 * not outlive the objects it points to.
 */
#include "NPCFixture.h"
#include "RecordingCutScenes.h"

#include "characters/ArrivalCast.h"
#include "characters/CityOccupants.h"


#include "core/GameState.h"

#include "engine/base/Math.h"

#include <optional>

using namespace game;
using State = CharacterController::State;
using engine::Vec3;

namespace {

class ArrivalCastTest : public NPCFixture {
protected:
    // The hook may still point at scenes, which dies with this fixture, so it is cleared before
    // the members go.
    ~ArrivalCastTest() override { Hook<CutSceneHooks>::Reset(); }

    // A character parked at city on a mission of its own.
    NPC& Parked(const std::string& name, City& city, bool failed = false)
    {
        NPC& npc = Make(name);
        Mission& mission = faces.NewMission();
        RecordedFaces::Of(mission).pickup = &city;
        // Ten minutes ahead of the wall clock, so the failure is still running when the cast looks
        // at it.
        if (failed)
            RecordedFaces::Of(mission).failedUntil = engine::WallClock::Now().AddSeconds(600);
        NPCController::PlaceNPC(npc, mission);
        return npc;
    }

    ArrivalCast cast;
    RecordingCutScenes scenes;
};

TEST_F(ArrivalCastTest, CharactersElsewhereStandIdleAloneInLockedRegionsAndSleepOffAFailure)
{
    City& here = MakeCity("Here", 0, 0);
    GameState::currentCity = &here;
    struct Case {
        bool open;
        bool failed;
        // Empty means that neither of the two named states may come next; which other one does is
        // left open.
        std::optional<State> next;
    };
    // The second row settles the order of the rules: in a locked region a failed character stands
    // idle alone and does not sleep.
    const Case cases[] = {
        {false, false, State::IDLE_ALONE},
        {false, true, State::IDLE_ALONE},
        {true, true, State::SLEEP},
        {true, false, std::nullopt},
    };
    std::vector<NPC*> parked;
    int n = 0;
    for (const Case& c : cases) {
        City& there = MakeCity("There" + std::to_string(n), 20, 10.f * float(n), c.open);
        parked.push_back(&Parked("Waiting" + std::to_string(n++), there, c.failed));
    }
    cast.BringInParkedCharacters(here, std::nullopt);
    for (size_t i = 0; i < parked.size(); ++i) {
        SCOPED_TRACE(i);
        if (cases[i].next) {
            EXPECT_EQ(parked[i]->GetNextAnimationState(), *cases[i].next);
        } else {
            EXPECT_NE(parked[i]->GetNextAnimationState(), State::SLEEP);
            EXPECT_NE(parked[i]->GetNextAnimationState(), State::IDLE_ALONE);
        }
        // The expected state is queued as the next one; for now each character is still appearing.
        EXPECT_EQ(parked[i]->GetAnimationState(), State::APPEARING);
    }
}

TEST_F(ArrivalCastTest, ACharacterOfTheCurrentCityStandsOnTheSideAwayFromTheLineAndWalksToTheCity)
{
    City& here = MakeCity("Here", 0, 0);
    GameState::currentCity = &here;
    NPC& npc = Parked("Greeter", here);
    const Vec3 spot = here.GetParkedNPCSpot(npc);
    const Vec3 east = here.geopos.GetDirFromBearing(90);
    for (const float lineSide : {0.f, 1.f, -1.f}) {
        SCOPED_TRACE(lineSide);
        // A side of 0 passes no point at all; 1 and -1 put the line one unit east or west of the
        // spot.
        const std::optional<Vec3> sidePoint = lineSide == 0 ? std::nullopt : std::optional<Vec3>(spot + east * lineSide);
        cast.BringInParkedCharacters(here, sidePoint);
        // The offset from the spot measured along east: positive is east, negative west. With the
        // line at 1 the character must be west, so both sides of the check below are false.
        const float side = engine::math::Dot(npc.GetNode().Position() - spot, east);
        EXPECT_EQ(side > 0, lineSide <= 0) << "east unless the line stands there";
        EXPECT_EQ(npc.walkTargetPos, here.GetNode().Position());
    }
}

TEST_F(ArrivalCastTest, TheFirstReadyFollowerIsDeliveredOnlyWhenACutSceneCanPlay)
{
    City& here = MakeCity("Here", 0, 0);
    GameState::currentCity = &here;
    NPC& waiting = Make("Waiting");
    NPC& ready = Make("Ready");
    for (NPC* npc : {&waiting, &ready}) {
        npc->currentMission = &faces.NewMission();
        RecordedFaces::Of(*npc->currentMission).in_progress = true;
        FollowController::listFollowers.emplace_back(npc);
    }
    // The unsatisfied follower is first in the list, so a delivery has to pass over it.
    RecordedFaces::Of(*ready.currentMission).satisfied = true;

    EXPECT_FALSE(cast.DeliverSatisfiedFollower(here)) << "no cut-scene face: nothing could start";
    Hook<CutSceneHooks>::Set(&scenes);
    EXPECT_TRUE(cast.DeliverSatisfiedFollower(here));
    EXPECT_EQ(scenes.completed, std::vector<NPC*> {&ready});
    // The hook is still set, so only the missing satisfaction can stop this delivery.
    RecordedFaces::Of(*ready.currentMission).satisfied = false;
    EXPECT_FALSE(cast.DeliverSatisfiedFollower(here));
}

TEST_F(ArrivalCastTest, ACharacterIsTheCitysOccupantOverAnItemAndStandsInItOnlyWhileShown)
{
    City& here = MakeCity("Here", 0, 0);
    auto& item = engine::SceneObject::Create("Thing").AddComponent<Item>();
    item.current_city = &here;
    GameState::items.push_back(&item);
    CityOccupants occupants;
    occupants.AssignOccupants({&here});
    EXPECT_EQ(here.collectible, &item);

    NPC& npc = Parked("Keeper", here);
    // Emptied so that the character found below must come from the second assignment.
    here.collectible = nullptr;
    occupants.AssignOccupants({&here});
    EXPECT_EQ(here.collectible, &npc) << "a character wins over an item";
    EXPECT_TRUE(occupants.StandsIn(npc, here));
    npc.Object().SetActive(false);
    EXPECT_FALSE(occupants.StandsIn(npc, here));
    // The list holds plain pointers to an item the runtime owns, so it is emptied before the item
    // goes.
    GameState::items.clear();
}

} // namespace
