/*
 * Checks how missions are put on the globe, started and completed, mostly through the static calls
 * of MissionController. The tests build missions with the fixture's helpers, make one call and
 * read back the flags, the character's city and the log. Chain operations land as strings in the
 * chains recorder, so a test can tell which were asked for and in what order. Starts and
 * completions that wait for a camera flight need frames to be stepped before their result can be
 * seen.
 */
#include "SpawnFixture.h"

#include "characters/MissionStateHooks.h"

#include "globe/CameraController.h"

#include "core/MissionHooks.h"

#include "engine/base/Log.h"

#include <cmath>

using namespace game;
using Stage = GameState::Stage;

namespace {

// FramesFor rounds a partial frame up to a whole one and adds two more as slack, so a check made
// after that many steps does not hinge on float rounding.
class MissionSpawnTest : public SpawnFixture {
protected:
    // Frames until a flight of that many seconds has surely ended.
    static int FramesFor(float seconds) { return int(std::ceil(seconds / FrameStep)) + 2; }
};

} // namespace

TEST_F(MissionSpawnTest, WithNoCharacterOnTheGlobeEveryTopUpRaisesTheStageUpToLevelOne)
{
    // LEVEL1 stands twice because the sixth top-up must leave the stage where the fifth put it.
    const Stage expected[] = {Stage::TUTORIAL_STAGE1, Stage::TUTORIAL_STAGE2, Stage::EARLY_STAGE_1,
        Stage::EARLY_STAGE_2, Stage::LEVEL1, Stage::LEVEL1};
    GameState::stage = Stage::NOT_STARTED;
    for (Stage stage : expected) {
        Hook<MissionHooks>::Get()->SpawnNewMissionMaybe(true);
        EXPECT_EQ(GameState::stage, stage);
    }
    // The chains are asked on each of the six top-ups, including the last, which no longer changes
    // the stage.
    EXPECT_EQ(chains.calls, std::vector<std::string>(6, "fill"));

    // From this stage an empty globe would lead on to EARLY_STAGE_2, as the loop has shown, so an
    // unchanged stage can only come from the walker.
    GameState::stage = Stage::EARLY_STAGE_1;
    Walker(Character("Walker"), here);
    MissionController::SpawnNewMissionMaybe(false);
    EXPECT_EQ(GameState::stage, Stage::EARLY_STAGE_1) << "a character stands on the globe";
    // The false argument reaches the chains as well, and they are asked even though the stage was
    // held back.
    EXPECT_EQ(chains.calls.back(), "fill without taxis");
}

TEST_F(MissionSpawnTest, FirstMissionOverride)
{
    struct Case {
        const char* override;
        bool available;
        bool completed;
        bool showAgain;
        bool spawned;
        const char* message;
    };
    // The rows cover no override, an unknown title, a match that ignores case, a mission already
    // available, and a completed one without and with showAgain. The message quotes the override
    // as typed: 'first errand' keeps its small f although the mission is titled 'First errand'.
    const Case cases[] = {
        {"", false, false, false, false, nullptr},
        {"Nobody's errand", false, false, false, false, "Mission named 'Nobody's errand' not found."},
        {"first errand", false, false, false, true, "Mission named 'first errand' added."},
        {"First errand", true, false, false, false, nullptr},
        {"First errand", false, true, false, false, nullptr},
        {"First errand", false, true, true, true, "Mission named 'First errand' added."},
    };
    Mission& first = Offer("First errand", there);
    for (const Case& c : cases) {
        // All rows share one mission, and a row that spawns leaves it available, so both flags are
        // written anew before each call.
        first.available = c.available;
        first.completed = c.completed;
        settings->firstMissionOverride = c.override;
        settings->showOverrideMissionAgain = c.showAgain;
        engine::Log::Capture log;
        Mission* spawned = MissionController::SpawnDefaultMissionIfNotAlready();
        SCOPED_TRACE(std::string(c.override) + (c.available ? " available" : "") + (c.completed ? " completed" : ""));
        EXPECT_EQ(spawned, c.spawned ? &first : nullptr);
        EXPECT_EQ(first.available, c.available || c.spawned);
        // The first line is shown on failure only if there is one, since front() on an empty list
        // is undefined.
        EXPECT_EQ(log.Lines().size(), c.message ? 1u : 0u) << (log.Lines().empty() ? "" : log.Lines().front().text);
        if (c.message) {
            EXPECT_TRUE(log.Contains(c.message));
        }
    }
}

TEST_F(MissionSpawnTest, SpawningParksTheCharacterAtThePickupCity)
{
    Mission& start = Offer("Lost cat", there);
    Mission& next = Offer("Found cat", there);
    StoryChain("Cats", {&start, &next});
    // Looked up before the spawn, so the comparison below proves that spawning takes this existing
    // walker and does not make another.
    NPC* walker = NPCController::FindNPCByInfo(*start.npcInfo);

    EXPECT_TRUE(MissionController::SpawnMission(start));
    EXPECT_EQ(start.npc.Get(), walker) << "the character's walker is found and kept";
    EXPECT_TRUE(start.available);
    EXPECT_EQ(walker->current_city, there);
    EXPECT_EQ(walker->currentMission, &start);
    EXPECT_EQ(there->parkedNPCs, std::vector<NPC*> {walker});
    // Spawning only offers the mission. Without autostart it is available but not yet running.
    EXPECT_FALSE(start.in_progress);

    EXPECT_TRUE(MissionController::SpawnMission(next));
    // The recorder holds one entry after two spawns, so the second mission of the chain added
    // none.
    EXPECT_EQ(chains.calls, std::vector<std::string> {"reserve Cats"}) << "only a start mission reserves its chain";
}

TEST_F(MissionSpawnTest, NothingIsSpawnedWithoutPickupCityOrKnownCharacter)
{
    Mission& homeless = Offer("Homeless", nullptr);
    Mission& stranger = AddMission("Stranger's errand", nullptr, there);
    engine::Log::Capture log;
    EXPECT_FALSE(MissionController::SpawnMission(homeless));
    // One capture spans both refusals, so this must be checked before the stranger is tried: a
    // missing city is refused silently, a missing character with a warning.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(MissionController::SpawnMission(stranger));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Stranger's errand"));
    EXPECT_FALSE(homeless.available || stranger.available);
    EXPECT_TRUE(there->parkedNPCs.empty());

    // The override goes through the same refusal. The title is found this time, yet the result is
    // null and no line claims that the mission was added.
    settings->firstMissionOverride = "Stranger's errand";
    EXPECT_EQ(MissionController::SpawnDefaultMissionIfNotAlready(), nullptr);
    EXPECT_FALSE(log.Contains("added"));
}

TEST_F(MissionSpawnTest, AnAutostartMissionStartsWhenSpawned)
{
    Mission& walking = Offer("Walk along", there);
    Mission& standing = Offer("Stay put", here);
    walking.autostart = standing.autostart = true;
    // The only setting in which the two missions differ besides their city. Both must start, but
    // the stationary character stays idle in its city while the other follows.
    standing.stationary = true;
    MissionController::SpawnMission(walking);
    MissionController::SpawnMission(standing);
    Step();

    for (Mission* m : {&walking, &standing}) {
        EXPECT_TRUE(m->in_progress);
        EXPECT_TRUE(GameState::activeMissions.Contains(m));
    }
    EXPECT_TRUE(walking.npc->IsFollowing());
    EXPECT_FALSE(standing.npc->IsFollowing());
    EXPECT_EQ(standing.npc->current_city, here);
    EXPECT_EQ(standing.npc->GetAnimationState(), CharacterController::State::IDLE);
}

TEST_F(MissionSpawnTest, StartingRunsTheAcceptScriptOnlyOutsideAScript)
{
    Mission& asked = Offer("Asked", here);
    Mission& scripted = Offer("Scripted", here);
    for (Mission* m : {&asked, &scripted}) {
        // The current mission is set to the script's owner before each parse and cleared after the
        // loop, so neither start below runs with a leftover value.
        Act::currentMission = m;
        m->actionsOnAccept = ActionSequence::Parse("WAIT(5)", Act::Response::OK, 1);
    }
    Act::currentMission = nullptr;
    MissionController::StartMission(asked);
    // Compares addresses: the running sequence is the mission's own object, not a copy.
    EXPECT_EQ(ActionController::currentActionSequence, asked.actionsOnAccept.get());
    EXPECT_EQ(Hook<MissionStateHooks>::Get()->ExecutingMission(), &asked);

    MissionController::StartMission(scripted);
    // The second mission still counts as started, although its accept script does not replace the
    // one that is running.
    EXPECT_TRUE(scripted.in_progress);
    EXPECT_EQ(ActionController::currentActionSequence, asked.actionsOnAccept.get()) << "the running script goes on";
}

TEST_F(MissionSpawnTest, StartingTwiceLeavesTheRunningMissionAlone)
{
    Mission& mission = Offer("Twice", here);
    MissionController::StartMission(mission);
    // Opened after the first start, so the error can only stem from the second.
    engine::Log::Capture log;
    MissionController::StartMission(mission);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
        "You should know that the mission 'Twice' is asked to start while already in progress. Maybe you have an unnecessary <ACCEPT>?"));
    EXPECT_EQ(GameState::activeMissions.Size(), 1u);
}

TEST_F(MissionSpawnTest, TheBackgroundStartPutsTheSubtasksOnTheGlobeThenTheCharacterJoinsTheLine)
{
    // Each task stands for one case: lamp is put out normally, hidden is marked nospawn, the third
    // carries a mission instead of an item, and crowded goes to a city that already holds an item
    // and a parked character.
    City& far = AddCity("Far", open);
    City& busy = AddCity("Busy", open);
    Mission& mission = Offer("Fetch", here);
    Mission& guest = Offer("Guest", &far);
    Task& lamp = AddTask(mission, there, &Type("Lamp"));
    Task& hidden = AddTask(mission, there, &Type("Cap"));
    hidden.nospawn = true;
    AddTask(mission, nullptr, nullptr).subMission = &guest;
    Task& crowded = AddTask(mission, &busy, &Type("Lamp"));
    Item& blocker = Make("Cap");
    busy.collectible = &blocker;
    NPC& parked = Walker(Character("Parked"), &busy);
    busy.parkedNPCs.push_back(&parked);

    MissionController::SpawnMission(mission);
    engine::Log::Capture log;
    MissionController::ContinueMission(mission);

    auto* item = dynamic_cast<Item*>(lamp.spawnedCollectible.Get());
    // Asserted rather than expected because the next lines dereference the item.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->current_city, there);
    EXPECT_EQ(item->state, Item::State::POPUP);
    EXPECT_EQ(hidden.spawnedCollectible.Get(), nullptr);
    EXPECT_TRUE(guest.available);
    EXPECT_EQ(guest.npc->current_city, &far);
    EXPECT_NE(crowded.spawnedCollectible.Get(), nullptr) << "put there all the same";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "OVERLAP! City 'Busy' is already occupied by another object."));
    // The overlap is only warned about: the new item goes in, and the parked character is dropped
    // from the city's list.
    EXPECT_TRUE(busy.parkedNPCs.empty());
    EXPECT_FALSE(mission.npc->IsFollowing()) << "the camera flies back first";

    // The call returns the flight's length in seconds, which sets how many frames to step before
    // the character may join the line.
    Step(FramesFor(CameraController::CenterCameraOnPlayer()));
    EXPECT_TRUE(mission.npc->IsFollowing());
    EXPECT_TRUE(mission.npc->isWalking);
    EXPECT_TRUE(mission.in_progress);
}

TEST_F(MissionSpawnTest, CompletingNowWaitsForTheCameraThenTopsUp)
{
    Mission& mission = Offer("Done soon", there);
    MissionController::SpawnMission(mission);
    GameState::stage = Stage::EARLY_STAGE_1;
    // Measured before the completion is asked for, while the camera has not yet set off.
    const float flight = CameraController::GetTimeToTarget(there->geopos.GetElevated(2));
    ASSERT_GT(flight, 0.1f);

    MissionController::CompleteMissionNow(mission);
    // Stops short of the landing, then steps past it. A flight of 30.5 frames gives 30 - 1 = 29
    // steps with the mission still open, and three more make 32, by when it must be completed.
    Step(int(flight / FrameStep) - 1);
    EXPECT_FALSE(mission.completed);
    Step(3);
    EXPECT_TRUE(mission.completed);
    EXPECT_EQ(chains.calls.back(), "fill");
}

TEST_F(MissionSpawnTest, TitleLookups)
{
    Mission& comma = AddMission("Bread, butter");
    Mission& plain = AddMission("Bread; butter");
    EXPECT_EQ(MissionController::FindMissionByTitle("bread, BUTTER"), &comma);
    // The commas of a title are replaced by the second argument before comparing. With ";" the
    // title "Bread, butter" turns into "Bread; butter", so both missions match and the earlier one
    // wins. With "|" it turns into "Bread| butter", which leaves only the second mission.
    EXPECT_EQ(MissionController::FindMissionByTitleWithoutComma("Bread; butter", ";"), &comma) << "the first in sheet order";
    EXPECT_EQ(MissionController::FindMissionByTitleWithoutComma("bread; butter", ";"), nullptr) << "case counts";
    EXPECT_EQ(MissionController::FindMissionByTitleWithoutComma("Bread; butter", "|"), &plain);
    EXPECT_EQ(MissionController::FindMissionByTitle("Cake"), nullptr);
}
