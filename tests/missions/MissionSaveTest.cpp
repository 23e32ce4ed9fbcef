/*
 * Checks that story missions, their characters and the chains' city adjustments come through a
 * save and a load. A case brings the missions into some state, then fills save slot 0 or reads a
 * text file into a SaveFile, loads the entries and compares the live objects. Missions are read
 * before characters, because a character entry is matched to a mission the first step has
 * restored. Much of the state is static, so a case that loads its own save first wipes what the
 * load has to bring back.
 */
#include "SpawnFixture.h"

#include "missions/MissionSave.h"
#include "missions/Task.h"

#include "characters/ItemType.h"

#include "core/GameState_Load.h"
#include "core/GameState_Save.h"
#include "core/SaveFile.h"

#include "engine/base/Log.h"
#include "engine/base/WallClock.h"

#include <fstream>
#include <string>

using namespace game;

namespace {

class MissionSaveTest : public SpawnFixture {
protected:
    MissionSaveTest()
    {
        GameState::stage = GameState::Stage::LEVEL1;
        tale = &Offer("Old tale", here);
        taleEnd = &Offer("Old tale, end", here);
        // The title holds a comma, the sign that parts title and state in an entry, so the save
        // has to write it as "Tales; old".
        StoryChain("Tales, old", {tale, taleEnd});
        lost = &Offer("Lost, found", there);
        next = &Offer("Next", there);
        lostChain = &StoryChain("Lost; chain", {lost, next});
        waiting = &Offer("Waiting", there);
        StoryChain("Waits", {waiting});
    }

    SaveFile& Save()
    {
        // ASSERT_TRUE can't stand in a function that returns a value, so a failed fill is reported
        // and the case runs on. The result is a reference into the profiles, not a copy.
        EXPECT_TRUE(GameState_Save::Fill(0));
        return GameState::saveBoxProfiles[0];
    }
    GameState_Load::Context Load(const SaveFile& load)
    {
        // One context goes through both readers and then to the case, which checks the missions it
        // has gathered for connecting with characters.
        GameState_Load::Context context;
        MissionSave::ReadStoryMissions(load, context);
        MissionSave::ReadCharacters(load, context);
        return context;
    }

    Mission* tale = nullptr;
    Mission* taleEnd = nullptr;
    Mission* lost = nullptr;
    Mission* next = nullptr;
    Mission* waiting = nullptr;
    SuperMission* lostChain = nullptr;
};

// The entries of a save as a player's file holds them, one "key = value" a line.
SaveFile ReadHandWritten(const std::string& name)
{
    SaveFile store;
    // A file that can't be opened yields no lines, so the store comes back empty.
    std::ifstream file(std::string(GLOBETRAIL_FIXTURES_DIR) + "/missions/" + name);
    for (std::string line; std::getline(file, line);)
        if (const size_t at = line.find(" = "); at != std::string::npos)
            store.SetString(line.substr(0, at), line.substr(at + 3));
    return store;
}

} // namespace

TEST_F(MissionSaveTest, StoryMissionsAndTheirCharactersSurviveSaveAndLoad)
{
    // With both missions done the whole chain is done, which lets the save fold it into a single
    // "Superdone" entry.
    tale->completed = taleEnd->completed = true;
    MissionController::SpawnMission(*lost);
    MissionController::StartMission(*lost);
    Step();
    ASSERT_TRUE(lost->npc->IsFollowing());
    next->failedUntil = engine::WallClock::Now().AddSeconds(1800);
    MissionController::SpawnMission(*waiting);
    // A completed mission without a character: the save warns about it and writes the others.
    Mission& stranger = AddMission("No one's");
    lostChain->missions.push_back(&stranger);
    stranger.completed = true;
    chains.AdjustCity(*lostChain, *here, *there);

    engine::Log::Capture log;
    SaveFile& saved = Save();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Trying to save, but the mission name 'No one's' has an unknown npc."));
    EXPECT_EQ(saved.GetString("quest1"), "Tales; old,Superdone") << "a done chain is one entry";
    EXPECT_EQ(saved.GetString("quest2"), "Lost; found,Active");
    // The adjustment is stored by city names as "from:to", under the key of the mission's own
    // entry.
    EXPECT_EQ(saved.GetString("quest2.adjust1"), "Harbour:Fort");
    // The three are the done chain, "Lost, found" and "Waiting". "Next" has a cooldown but was not
    // spawned, and "No one's" gets the warning instead of an entry.
    EXPECT_EQ(saved.GetInt("quest.count"), 3) << "a character that is neither active nor done is left out";

    // Without this wipe of missions, followers and adjustments the checks after the load would
    // pass on leftovers.
    for (const auto& m : MissionController::missions)
        m->ResetState();
    GameState::activeMissions.Clear();
    FollowController::listFollowers.clear();
    chains.adjustments.clear();
    const GameState_Load::Context context = Load(saved);

    EXPECT_TRUE(tale->completed && taleEnd->completed);
    EXPECT_FALSE(tale->available || taleEnd->in_progress);
    EXPECT_TRUE(lost->in_progress);
    EXPECT_TRUE(GameState::activeMissions.Contains(lost));
    EXPECT_TRUE(waiting->available);
    EXPECT_FALSE(next->available || next->completed);
    // Missions that run or wait need their character back; the done ones and "Next" are not in the
    // list.
    EXPECT_EQ(context.missionsToConnectWithNPC, (std::vector<Mission*> {lost, waiting}));
    EXPECT_TRUE(lost->npc->IsFollowing());
    EXPECT_EQ(waiting->npc->current_city, there);
    EXPECT_EQ(there->parkedNPCs, std::vector<NPC*> {waiting->npc.Get()});
    EXPECT_EQ(waiting->npc->currentMission, waiting);
    // ASSERT, because the next two lines index the first element.
    ASSERT_EQ(chains.adjustments.size(), 1u);
    EXPECT_EQ(chains.adjustments[0].from, here);
    EXPECT_EQ(chains.adjustments[0].to, there);
}

TEST_F(MissionSaveTest, AFailedMissionKeepsItsCooldown)
{
    const engine::DateTime wakes = engine::WallClock::Now().AddSeconds(1800);
    next->failedUntil = wakes;
    MissionController::SpawnMission(*next);
    SaveFile& saved = Save();
    // The entry holds the instant as the number ToBinary gives, so the load can restore exactly
    // the same value and not a rounded one.
    EXPECT_EQ(saved.GetString("quest1"), "Next,FailedUntil " + std::to_string(wakes.ToBinary()));

    next->ResetState();
    Load(saved);
    EXPECT_TRUE(next->IsFailed());
    EXPECT_EQ(next->failedUntil, wakes);
    EXPECT_EQ(next->npc->current_city, there);
}

TEST_F(MissionSaveTest, AHandWrittenSave)
{
    Task& lamp = AddTask(*lost, there, &Type("Lamp"));
    Item& onTheGlobe = Make("Lamp");
    Type("Lamp").num_acquired = 1;
    // This flag and the active entry below are stale state, which the load must take back before
    // it applies the save.
    tale->completed = true;
    GameState::activeMissions.Insert(waiting);
    engine::Log::Capture log;
    const GameState_Load::Context context = Load(ReadHandWritten("HandWritten.txt"));

    EXPECT_FALSE(tale->completed) << "every mission is reset first";
    EXPECT_TRUE(lostChain->missions[0]->in_progress);
    EXPECT_TRUE(lost->IsActive());
    EXPECT_FALSE(waiting->IsActive());
    // The task of the restored mission takes hold of the lamp that already lies on the globe.
    EXPECT_EQ(lamp.spawnedCollectible.Get(), &onTheGlobe);
    EXPECT_TRUE(lamp.found);
    EXPECT_TRUE(next->completed);
    // The comparison is exact, so the clock must not move between the load and this line.
    EXPECT_EQ(next->failedUntil, engine::WallClock::Now()) << "a done mission keeps no cooldown";
    EXPECT_TRUE(waiting->IsFailed());
    EXPECT_EQ(chains.adjustments.size(), 1u) << "a second, different adjustment of one city is refused";
    EXPECT_TRUE(lost->npc->IsFollowing());
    // A walker without a city is still tied to its mission, which is why the two are checked
    // apart.
    EXPECT_EQ(waiting->npc->currentMission, waiting) << "a character that stood nowhere keeps its mission";
    EXPECT_EQ(waiting->npc->current_city, nullptr);
    EXPECT_TRUE(taleEnd->available);
    EXPECT_EQ(taleEnd->npc->current_city, nullptr);
    EXPECT_FALSE(log.Contains("npc4"));

    const char* warnings[] = {
        "Unknown supermission 'Gone, chain' in savegame (key = quest1)",
        "Unknown mission 'Ghost' in savegame (key = quest5)",
        "Bad entry in savegame (key = quest7)",
        "Bad entry in savegame (key = npc6)",
    };
    for (const char* text : warnings)
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, text)) << text;
    // Unknown missions and chains just warn, while an unknown character or city, a character
    // without a mission and a clashing adjustment are errors. None of them stops the load, as the
    // checks above show.
    const char* errors[] = {
        "Adjustment anomaly in mission Lost; chain. City Harbour has two different adjustments",
        "Unknown npc 'Nobody' in savegame (key = npc2)",
        "GameState error: NPC 'Old tale giver' did not match any stored mission (key = npc3)",
        "Unknown city 'Atlantis' in savegame (key = npc5)",
    };
    for (const char* text : errors)
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, text)) << text;
    EXPECT_EQ(context.missionsToConnectWithNPC, (std::vector<Mission*> {lost, waiting, taleEnd}));
}

// The character of a chain's last mission walks off after the completion; a save in that while must
// load without an unmatched character.
TEST_F(MissionSaveTest, ACharacterWhoseMissionIsDoneIsNotSaved)
{
    MissionController::SpawnMission(*waiting);
    Step();
    // If no walker stood on the globe, the count of 0 below would prove nothing.
    ASSERT_TRUE(waiting->npc.Get());
    waiting->completed = true;
    waiting->available = false;

    SaveFile& saved = Save();
    EXPECT_EQ(saved.GetInt("npc.count"), 0);
    for (const auto& m : MissionController::missions)
        m->ResetState();
    const engine::Log::Capture log;
    Load(saved);
    // A saved character without a live mission would show up here as an error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(waiting->completed);
}
