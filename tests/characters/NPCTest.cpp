/*
 * Follows a character from its creation through being placed at a city, joining and leaving the
 * follower line, and sleeping off a failure, to vanishing. A character's place is recorded on
 * several sides: its own city and mission, the city's list of parked characters and its
 * collectible, the mission's flags and the follower line. The tests check that these stay in
 * agreement after each change. A mission's record needs its pick-up city before PlaceNPC is
 * called. Only the test of the sleeper runs frames; the others look at what the calls do at once.
 */
#include "NPCFixture.h"

#include "characters/SpeechBubble.h"

#include "world/GeoPos.h"

#include "core/GameState.h"
#include "core/Menu.h"

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/physics/CapsuleCollider.h"

using namespace game;
using State = CharacterController::State;
using engine::Vec3;

namespace {

class NPCTest : public NPCFixture {};

// The heading's share toward the geographic north: below zero when it faces south.
float Northward(const engine::Node& node)
{
    const Vec3 up = engine::math::Normalized(node.Position());
    const Vec3 north = engine::math::Normalized(engine::math::ProjectOnPlane(Vec3(0, 1, 0), up));
    return engine::math::Dot(node.Forward(), north);
}

} // namespace

TEST_F(NPCTest, CreatedCharactersStandReadyUnderTheControllerAndAreFoundByNameEntryAndNode)
{
    NPCInfo& info = Entry("Sailor");
    // The entry is found ignoring case, and the object then carries the entry's spelling, not the
    // one asked for.
    NPC* npc = NPCController::FindOrCreateNPCByName("SAILOR");
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->Object().Name(), "Sailor");
    EXPECT_EQ(npc->info, &info);
    EXPECT_EQ(npc->GetNode().Parent(), &controller->GetNode());
    EXPECT_EQ(npc->GetAnimationState(), State::DISABLED);
    EXPECT_FALSE(npc->Object().ActiveSelf());
    // Suspension is separate from being inactive: a new character is switched off but not
    // suspended.
    EXPECT_FALSE(npc->IsSuspended());
    EXPECT_EQ(npc->anim->GetCullingMode(), engine::Animator::CullingMode::CullCompletely);
    // The character is still inactive, so the search has to include inactive objects.
    const auto* capsule = npc->Object().GetComponentInChildren<engine::CapsuleCollider>(true);
    EXPECT_EQ(capsule->Object().Layer(), engine::Layers::NameToLayer("Click"));
    const engine::Node* footsteps = npc->GetNode().Find("Footsteps");
    ASSERT_NE(footsteps, nullptr);
    // The effect is raised slightly above the character's origin.
    EXPECT_EQ(footsteps->LocalPosition(), Vec3(0, 0.05f, 0));

    EXPECT_EQ(NPCController::FindOrCreateNPCByName("sailor"), npc) << "made once";
    EXPECT_EQ(NPCController::FindNPCByInfo(info), npc);
    EXPECT_EQ(NPCController::FindNPCFromPivot(npc->GetNode()), npc);
    // Only the character's own node leads to it. Code that holds the collider's node has to go up
    // to the character's node first.
    EXPECT_EQ(NPCController::FindNPCFromPivot(capsule->GetNode()), nullptr);
    EXPECT_EQ(NPCController::FindOrCreateNPCByName("Nobody"), nullptr);
    // Of all the lookups above only the first made a character; the one for an unknown name added
    // nothing.
    EXPECT_EQ(NPCController::listNPCs.size(), 1u);
}

TEST_F(NPCTest, AMissingTemplateFallsBackToTheDefaultModelUnderItsOwnName)
{
    // Capturing starts before the creation, since the message is logged during it.
    engine::Log::Capture log;
    NPC* npc = NPCController::CreateNPC(Entry("Lost", "NoSuchModel"));
    ASSERT_NE(npc, nullptr);
    // The name comes from the entry, whichever model ends up being used.
    EXPECT_EQ(npc->Object().Name(), "Lost");
    EXPECT_TRUE(log.Contains("Could not find character named 'NoSuchModel'"));
}

TEST_F(NPCTest, PlacingParksTheCharacterOnItsSpotOrFourDegreesSouthInThePlayersCity)
{
    City& here = MakeCity("Here", 20, 30);
    City& there = MakeCity("There", -10, 60);
    GameState::currentCity = &here;
    // The player is in the first city and not in the second, and only this decides whether the
    // character starts beside its spot or on it.
    for (City* city : {&here, &there}) {
        SCOPED_TRACE(city->Object().Name());
        NPC& npc = Make("Giver " + city->Object().Name());
        Mission& mission = faces.NewMission();
        RecordedFaces::Of(mission).pickup = city;
        // Starts as completed, so the check below shows that placing opens the mission again.
        RecordedFaces::Of(mission).completed = true;
        NPCController::PlaceNPC(npc, mission);

        GeoPos start = city->geopos;
        // For the city at latitude 20 the character starts at 16. The other city's character
        // starts at the city's own latitude of -10.
        if (city == &here)
            start.lattitude -= 4;
        EXPECT_LT(engine::math::Distance(npc.GetNode().Position(), start.GetWorldPos()), 1e-4f);
        EXPECT_LT(Northward(npc.GetNode()), -0.99f) << "faces south";
        // The target is the city's own spot in both cases, so only the character in the player's
        // city has a way left to walk.
        EXPECT_EQ(npc.walkTargetPos, city->geopos.GetWorldPos());
        EXPECT_EQ(npc.current_city, city);
        EXPECT_EQ(npc.currentMission, &mission);
        EXPECT_EQ(city->parkedNPCs, std::vector<NPC*> {&npc});
        EXPECT_EQ(city->collectible, &npc);
        EXPECT_TRUE(RecordedFaces::Of(mission).available);
        EXPECT_FALSE(RecordedFaces::Of(mission).completed);
        EXPECT_EQ(npc.GetAnimationState(), State::APPEARING);
        EXPECT_EQ(npc.GetNextAnimationState(), State::IDLE);
    }
}

TEST_F(NPCTest, PlacingMovesACharacterOnAndClearsAnOccupyingCharacterButNotAnItem)
{
    City& a = MakeCity("A", 0, 0);
    City& b = MakeCity("B", 0, 40);
    NPC& npc = Make("Mover");
    Mission& first = faces.NewMission();
    RecordedFaces::Of(first).pickup = &a;
    NPCController::PlaceNPC(npc, first);
    Mission& second = faces.NewMission();
    RecordedFaces::Of(second).pickup = &b;
    // Placing again without any clean-up in between has to undo the first placement on every side:
    // the list, the collectible and the old mission's availability.
    NPCController::PlaceNPC(npc, second);
    EXPECT_TRUE(a.parkedNPCs.empty());
    EXPECT_EQ(a.collectible, nullptr);
    EXPECT_FALSE(RecordedFaces::Of(first).available);
    EXPECT_EQ(b.parkedNPCs, std::vector<NPC*> {&npc});

    NPC& newcomer = Make("Newcomer");
    Mission& third = faces.NewMission();
    RecordedFaces::Of(third).pickup = &b;
    NPCController::PlaceNPC(newcomer, third);
    EXPECT_EQ(b.parkedNPCs, std::vector<NPC*> {&newcomer}) << "the occupant vanished with removal";
    // The displaced character loses its link to the city too, so neither side still points at the
    // other.
    EXPECT_EQ(npc.current_city, nullptr);

    // A bare Collectible that is not a character. City A is free at this point, because the first
    // character has moved on.
    auto& item = engine::SceneObject::Create("Item").AddComponent<Collectible>();
    a.collectible = &item;
    Mission& fourth = faces.NewMission();
    RecordedFaces::Of(fourth).pickup = &a;
    engine::Log::Capture log;
    NPCController::PlaceNPC(npc, fourth);
    // An item is reported but does not stop the placement. The character placed here is the one
    // that was displaced above, so vanishing with removal does not use it up.
    EXPECT_TRUE(log.Contains("An item was blocking the spawn point (A) of a new mission"));
    EXPECT_EQ(a.parkedNPCs, std::vector<NPC*> {&npc});
}

TEST_F(NPCTest, VanishingKeepsOrEndsTheCharactersPlaces)
{
    // The same set-up runs twice. Without removal the character only disappears from sight and
    // keeps its city, mission and place in line; with removal it loses all of them.
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove);
        City& city = MakeCity("City", 0, 0);
        NPC& npc = Make("Vanisher");
        Mission& mission = faces.NewMission();
        RecordedFaces::Of(mission).pickup = &city;
        NPCController::PlaceNPC(npc, mission);
        // Set by hand, together with the active set and the line below, so that removal has
        // something to end in each of these places.
        RecordedFaces::Of(mission).in_progress = true;
        GameState::activeMissions.Insert(&mission);
        FollowController::listFollowers.emplace_back(&npc);
        auto& bubble = engine::SceneObject::Create("Thought").AddComponent<SpeechBubble>();
        npc.thought = &bubble;

        npc.DisappearInAPoof(remove, true);
        // The thought goes in both cases, because it belongs to the visible character and not to
        // its places.
        EXPECT_FALSE(npc.IsThinking());
        EXPECT_FALSE(bubble.IsOpen()) << "closed";
        EXPECT_EQ(GameState::activeMissions.Contains(&mission), !remove);
        EXPECT_EQ(RecordedFaces::Of(mission).available, !remove);
        EXPECT_EQ(RecordedFaces::Of(mission).in_progress, !remove);
        EXPECT_EQ(city.parkedNPCs.size(), remove ? 0u : 1u);
        EXPECT_EQ(npc.current_city, remove ? nullptr : &city);
        EXPECT_EQ(npc.IsFollowing(), !remove);
        // The controller's list, the active missions and the followers are global, so they are
        // emptied before the next pass makes another character of the same name.
        NPCController::Reset();
        GameState::activeMissions.Clear();
        FollowController::listFollowers.clear();
    }
}

TEST_F(NPCTest, AllCharactersVanishAndTheAvatarOnlyWhenAsked)
{
    NPC& a = Make("A");
    NPC& b = Make("B");
    // New characters are already DISABLED, so without this the checks below would pass even if
    // nothing vanished.
    for (NPC* npc : {&a, &b})
        npc->SetAnimationState(State::IDLE);
    auto& avatar = MakeCharacter();
    avatar.SetAnimationState(State::IDLE);
    NPCController::player = &avatar;
    NPCController::MakeAllCharactersDisappear(false, false);
    EXPECT_EQ(a.GetAnimationState(), State::DISABLED);
    EXPECT_EQ(b.GetAnimationState(), State::DISABLED);
    EXPECT_EQ(avatar.GetAnimationState(), State::IDLE);
    // The two characters are already gone, so only the avatar is left to change.
    NPCController::MakeAllCharactersDisappear(true, true);
    EXPECT_EQ(avatar.GetAnimationState(), State::DISABLED);
}

TEST_F(NPCTest, IdleStandsInLineWhileFollowingAndLeavingTheLineParksAtTheCity)
{
    City& city = MakeCity("Stop", 5, 5);
    NPC& npc = Make("Guest");
    Mission& taxi = faces.NewMission();
    // Only a taxi mission takes over the city where its character leaves the line, as the check of
    // the pick-up shows.
    RecordedFaces::Of(taxi).taxi = true;
    npc.currentMission = &taxi;
    // Being in the list is all that Idle needs to choose standing in line.
    FollowController::listFollowers.emplace_back(&npc);
    npc.Idle();
    EXPECT_EQ(npc.GetAnimationState(), State::STAND_IN_LINE);

    npc.isWalking = true;
    npc.LeaveQueue(city);
    // Leaving twice must not park the character twice in the same city.
    npc.LeaveQueue(city);
    EXPECT_FALSE(npc.isWalking);
    EXPECT_EQ(city.parkedNPCs, std::vector<NPC*> {&npc});
    EXPECT_EQ(RecordedFaces::Of(taxi).pickup, &city);
    EXPECT_FALSE(npc.IsFollowing());
    // The same call as before now ends in plain idling, because the character has left the line.
    npc.Idle();
    EXPECT_EQ(npc.GetAnimationState(), State::IDLE);
}

// The next free slot is the one past the followers already in line; joining twice lists it once.
TEST_F(NPCTest, JoiningTheLineLeavesTheCityAndWalksToTheNextFreeSlot)
{
    City& from = MakeCity("Quay", 5, 5);
    City& before = MakeCity("Mill", 5, 8);
    GameState::queuePrevCities = {&before, &from};
    GameState::currentCity = &from;
    NPC& first = Make("Leader");
    FollowController::listFollowers.emplace_back(&first);
    NPC& npc = Make("Guest");
    // Parks the character by hand on all three sides, each of which joining the line has to clear.
    npc.current_city = &from;
    from.parkedNPCs.push_back(&npc);
    from.collectible = &npc;

    npc.WalkToPlayerQueue();
    Vec3 facing {0, 0, 1};
    // Slots count from zero: the leader holds 0, so the guest gets 1.
    const Vec3 secondSlot = FollowController::GetPositionInFollowerLine(1, facing);
    EXPECT_LT(engine::math::Length(npc.walkTargetPos - secondSlot), 1e-4f);
    // The guest is already in the list now. If it were added again the list would have three
    // entries, and the size check below expects two.
    npc.WalkToPlayerQueue();
    EXPECT_TRUE(npc.isWalking);
    // No frame has run, so this is still the speed the walk starts with and not one worked out
    // from the distance.
    EXPECT_EQ(npc.walkSpeed, 1);
    EXPECT_EQ(npc.current_city, nullptr);
    EXPECT_TRUE(from.parkedNPCs.empty());
    EXPECT_EQ(from.collectible, nullptr);
    ASSERT_EQ(FollowController::listFollowers.size(), 2u);
    EXPECT_EQ(FollowController::listFollowers[1].Get(), &npc);
    npc.Idle();
    EXPECT_EQ(npc.GetAnimationState(), State::STAND_IN_LINE);
    // Both globals point to cities that go away with this test's scene.
    GameState::queuePrevCities.clear();
    GameState::currentCity = nullptr;
}

TEST_F(NPCTest, ASleeperWakesWhenItsCoolDownEndsAndSendsTheBoardToTheArrivalChecksOnce)
{
    auto& menuObject = engine::SceneObject::Create("Menu");
    menuObject.SetActive(false);
    Menu::instance = &menuObject.AddComponent<Menu>();
    NPC& npc = Make("Sleeper");
    Mission& mission = faces.NewMission();
    npc.currentMission = &mission;
    // The sleep is tied to this moment on the wall clock, not to a number of frames.
    RecordedFaces::Of(mission).failedUntil = engine::WallClock::Now().AddSeconds(2);
    npc.SetAnimationState(State::SLEEP);
    Menu::SetState(Menu::State::Overview_Travel);
    Step(30);
    EXPECT_TRUE(npc.IsSleeping());
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel));

    // Jumps past the two-second cool-down in one go, so that a single frame is enough to wake the
    // character.
    engine::WallClock::SetFixed(engine::WallClock::Now().AddSeconds(3));
    Step();
    EXPECT_EQ(npc.GetAnimationState(), State::IDLE);
    EXPECT_TRUE(Menu::IsState(Menu::State::CityArrival));
    // Puts the board back by hand. If the woken character sent it to the arrival checks again, the
    // frames below would change the state once more.
    Menu::SetState(Menu::State::Overview_Travel);
    Step(5);
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel)) << "once";
}

TEST_F(NPCTest, LeavingACityClearsTheTurnedDownMarkOfActiveCharactersWithOpenMissions)
{
    City& destination = MakeCity("Far", 0, 0);
    struct Case {
        const char* name;
        bool completed;
        bool sleeping;
        bool stillRejected;
        State state;
    };
    // An open mission clears the mark and ends the waving. A sleeper loses the mark too but sleeps
    // on. A completed mission leaves both the mark and the state alone.
    const Case cases[] = {
        {"Open", false, false, false, State::IDLE},
        {"Asleep", false, true, false, State::SLEEP},
        {"Done", true, false, true, State::WAVE},
    };
    std::vector<NPC*> npcs;
    for (const Case& c : cases) {
        NPC& npc = Make(c.name);
        Mission& mission = faces.NewMission();
        RecordedFaces::Of(mission).completed = c.completed;
        // All three get the same cool-down, so it is the SLEEP state that keeps the sleeper lying
        // down, not the cool-down by itself.
        RecordedFaces::Of(mission).failedUntil = engine::WallClock::Now().AddSeconds(60);
        npc.currentMission = &mission;
        npc.rejected = true;
        // The others start out waving, so a change to IDLE can be told from no change at all.
        npc.SetAnimationState(c.sleeping ? State::SLEEP : State::WAVE);
        npcs.push_back(&npc);
    }
    NPCController::OnCityDeparture(destination);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(npcs[i]->rejected, cases[i].stillRejected) << cases[i].name;
        EXPECT_EQ(npcs[i]->GetAnimationState(), cases[i].state) << cases[i].name;
    }
}
