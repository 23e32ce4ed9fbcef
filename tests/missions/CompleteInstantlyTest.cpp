/*
 * Calls Mission::CompleteInstantly and checks its effects on the game's static state: rewards,
 * inventory, walkers, lines and linked missions. A test shapes the missions with SetScript and
 * AddTask, makes the call, and looks at the result without playing frames, since the effects are
 * there on return. Money, gems and stars are compared with their values before the call, so what
 * was there already does not matter.
 */
#include "MissionFixture.h"
#include "RecordingChains.h"

#include "missions/ActionSequence.h"
#include "missions/Task.h"

#include "characters/CharacterController.h"

#include "world/ConnectionController.h"

#include "core/Hook.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <memory>
#include <string>

using game::Act;
using game::Mission;
using game::Task;
using State = game::CharacterController::State;

namespace {

// Bob's mission at Harbour with Ann and Cy about, completed without scenes.
class CompleteInstantlyTest : public MissionFixture {
protected:
    CompleteInstantlyTest()
    {
        game::ConnectionController::Reset();
        auto& connections = engine::SceneObject::Create("Connections").AddComponent<game::ConnectionController>();
        connections.SetInstance(&connections);
        bob = &Character("Bob");
        ann = &Character("Ann");
        mission = &AddMission("Lost map", bob, here);
        bobWalker = &Walker(*bob, here, mission);
        Step();
    }
    ~CompleteInstantlyTest() override
    {
        // SetScript leaves a mission in static state, and that pointer must not reach the next
        // test.
        Act::Reset();
        game::ConnectionController::Reset();
    }

    // The pointer to member picks which of the mission's scripts is filled, such as
    // actionsOnApproach.
    static void SetScript(Mission& m, std::unique_ptr<game::ActionSequence> Mission::*script, const std::string& cell)
    {
        // Has to come before Parse, which is given no mission of its own.
        Act::currentMission = &m;
        m.*script = game::ActionSequence::Parse(cell, Act::Response::OK, 0);
    }

    static Task& AddTask(Mission& m, Task::Type type, bool nospawn = false)
    {
        // The mission owns the task, and the reference stays valid while further tasks are added.
        Task& task = *m.tasks.emplace_back(std::make_unique<Task>());
        task.type = type;
        task.nospawn = nospawn;
        return task;
    }

    game::NPCInfo* bob = nullptr;
    game::NPCInfo* ann = nullptr;
    Mission* mission = nullptr;
    game::NPC* bobWalker = nullptr;
};

TEST_F(CompleteInstantlyTest, PaysOnceAndLeavesTheMissionDone)
{
    mission->gemReward = 2;
    mission->starReward = 3;
    mission->moneyReward = 40;
    mission->tagReward = "sailor";
    mission->rewardItem = &Type("Lamp");
    mission->in_progress = true;
    mission->available = true;
    game::GameState::activeMissions.Insert(mission);
    const int gems = game::GameState::GetNumGems();
    const int stars = game::GameState::numTotalStars;
    const int money = game::GameState::GetMoney();

    mission->CompleteInstantly();
    // The second call must change nothing: each difference below would double if it paid again.
    mission->CompleteInstantly();

    EXPECT_EQ(game::GameState::GetNumGems() - gems, 2);
    EXPECT_EQ(game::GameState::numTotalStars - stars, 3);
    EXPECT_EQ(game::GameState::GetMoney() - money, 40);
    // A tag is counted rather than looked up, so that a second copy would show.
    EXPECT_EQ(std::ranges::count(game::GameState::acquiredTags, "sailor"), 1);
    EXPECT_EQ(Type("Lamp").num_acquired, 1);
    EXPECT_TRUE(bob->acquired);
    EXPECT_EQ(bobWalker->GetAnimationState(), State::DISAPPEARING_FAST);
    EXPECT_TRUE(mission->completed);
    EXPECT_FALSE(mission->in_progress || mission->available || mission->IsActive());
}

TEST_F(CompleteInstantlyTest, AMissionNotStartedRunsItsScriptsInstantlyAndHandsOutWhatItsTasksBring)
{
    // Inn has no line to Harbour yet; the accept script is what makes one.
    game::City& inn = AddCity("Inn", open);
    Mission& ferry = AddMission("Ferry", ann, there);
    // The mission is not in progress, so all three scripts are run, from approach to completion.
    // Items meant for the globe go straight to the player instead.
    SetScript(*mission, &Mission::actionsOnApproach, "<ADD_TO_INVENTORY:Lamp>===<SAY:Bob,Hello>===<SPAWN_TASKS>");
    SetScript(*mission, &Mission::actionsOnAccept, "<SPAWN_ITEM:Cap,Fort>===<SPAWN_ITEM:Kite,Fort>===<CREATE_CONNECTION:Harbour,Inn>");
    SetScript(*mission, &Mission::actionsOnComplete, "<SPAWN_MISSION:ferry>===<SPAWN_MISSION:Nowhere>");
    AddTask(*mission, Task::Type::ITEM).itemType = &Type("Gem");
    // The same kind of task as the one before but marked nospawn, so its item is not handed out.
    AddTask(*mission, Task::Type::ITEM, true).itemType = &Type("Bare");
    AddTask(*mission, Task::Type::NPC).npcInfo = ann;
    engine::Log::Capture log;

    mission->CompleteInstantly();

    EXPECT_EQ(Type("Lamp").num_acquired, 1);
    EXPECT_EQ(Type("Cap").num_acquired, 1);
    EXPECT_EQ(Type("Gem").num_acquired, 1);
    EXPECT_EQ(Type("Bare").num_acquired, 0);
    EXPECT_TRUE(ann->acquired);
    EXPECT_TRUE(game::GameState::items.empty());
    // The script writes ferry in lower case and still finds the mission. Spawning it here means
    // completing it too.
    EXPECT_TRUE(ferry.completed);
    const game::Connection* line = here->GetConnectionTo(inn);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->generated);
    // The new line is finished at once, without going through its building steps.
    EXPECT_EQ(line->step, game::Connection::LastStep);
    // Commands naming Kite and Nowhere are passed over without a log line.
    EXPECT_FALSE(log.Contains("Kite") || log.Contains("Nowhere"));
    EXPECT_TRUE(mission->completed);
}

TEST_F(CompleteInstantlyTest, AnActiveMissionTakesItsTaskObjectsOffTheGlobeAndReleasesItsChain)
{
    RecordingChains recorder;
    game::Hook<game::StoryChainHooks>::Set(&recorder);
    Chain({mission}).title = "Lost map";
    game::NPC& annWalker = Walker(*ann, there);
    game::NPC& cyWalker = Walker(Character("Cy"), there);
    // This item lies on the globe as the task's object and has to be gone afterwards.
    Make("Lamp");
    // The mission is already in progress, so its approach script belongs to the past. Gem stays at
    // 0 as proof that it is not run again.
    SetScript(*mission, &Mission::actionsOnApproach, "<ADD_TO_INVENTORY:Gem>");
    AddTask(*mission, Task::Type::ITEM).itemType = &Type("Lamp");
    AddTask(*mission, Task::Type::NPC).npcInfo = ann;
    // Cy's task is marked nospawn, so his walker is left alone while Ann's disappears.
    AddTask(*mission, Task::Type::NPC, true).npcInfo = cyWalker.info;
    mission->in_progress = true;
    game::GameState::activeMissions.Insert(mission);

    mission->CompleteInstantly();

    EXPECT_TRUE(game::GameState::items.empty());
    EXPECT_EQ(annWalker.GetAnimationState(), State::DISAPPEARING_FAST);
    EXPECT_EQ(cyWalker.GetAnimationState(), State::NONE);
    EXPECT_EQ(Type("Gem").num_acquired, 0);
    EXPECT_EQ(recorder.calls, (std::vector<std::string> {"release Lost map"}));
    EXPECT_FALSE(mission->IsActive());
}

// Content whose follow-ups, sub-missions and spawned missions lead back must not recurse without end.
TEST_F(CompleteInstantlyTest, ContentThatLeadsBackCompletesEachMissionOnce)
{
    Mission& ferry = AddMission("Ferry", ann, there);
    // The two missions lead to each other in three ways: as follow-ups, as sub-missions of their
    // tasks, and through SPAWN_MISSION in their scripts.
    mission->nextMission = &ferry;
    ferry.prevMission = mission;
    ferry.nextMission = mission;
    AddTask(*mission, Task::Type::NPC).subMission = &ferry;
    AddTask(ferry, Task::Type::NPC).subMission = mission;
    SetScript(ferry, &Mission::actionsOnComplete, "<SPAWN_MISSION:Lost map>");
    SetScript(*mission, &Mission::actionsOnAccept, "<SPAWN_MISSION:Ferry>");
    mission->gemReward = 1;
    ferry.gemReward = 10;
    const int gems = game::GameState::GetNumGems();

    mission->CompleteInstantly();

    EXPECT_TRUE(mission->completed && ferry.completed);
    // The rewards differ so that a repeat can be traced: 1 + 10 = 11, while paying the first
    // mission twice would give 12 and Ferry twice 21.
    EXPECT_EQ(game::GameState::GetNumGems() - gems, 11);
}

} // namespace
