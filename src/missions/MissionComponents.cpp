#include "missions/MissionComponents.h"

#include "characters/Item.h"
#include "characters/ItemTaskHooks.h"
#include "characters/MissionMarkupHooks.h"
#include "characters/MissionStateHooks.h"
#include "characters/NPC.h"

#include "missions/ActionController.h"
#include "missions/ActionSequence.h"
#include "missions/CutScene_CompleteMission.h"
#include "missions/CutScene_SpawnItems.h"
#include "missions/CutScene_SpawnWonder.h"
#include "missions/CutScene_StartMission.h"
#include "missions/DependencyGraph.h"
#include "missions/DependencyNode.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/MissionPageHooks.h"
#include "missions/MissionSave.h"
#include "missions/Page_CutScene.h"
#include "missions/StoryChainHooks.h"
#include "missions/StreakHooks.h"
#include "missions/Task.h"

#include "world/CutSceneHooks.h"
#include "world/WalkerHooks.h"

#include "core/CoreHooks.h"
#include "core/DependencyHooks.h"
#include "core/Hook.h"
#include "core/LanguageFlag.h"
#include "core/Menu.h"
#include "core/MissionHooks.h"

#include "engine/base/Log.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>

namespace game {

namespace {

using MissionFaces = FaceList<MissionPageHooks, StoryChainHooks, StreakHooks>;

class Markup final : public MissionMarkupHooks {
public:
    int TaskCount(const Mission& mission) override { return int(mission.tasks.size()); }
    Task* TaskAt(const Mission& mission, int index) override
    {
        return index >= 0 && index < int(mission.tasks.size()) ? mission.tasks[size_t(index)].get() : nullptr;
    }
    ItemType* FindMostRelevantPiece(const Mission& mission) override { return mission.FindMostRelevantPiece(); }
    ItemType* RewardItem(const Mission& mission) override { return mission.rewardItem; }
    WonderInfo* Wonder(const Mission& mission) override { return mission.souvenir; }
    WonderInfo* FindMostRelevantWonder(const Mission& mission) override { return mission.FindMostRelevantWonder(); }
    Reward GetRewardRecursive(const Mission& mission) override
    {
        const Mission::Reward reward = mission.GetRewardRecursive();
        return {reward.gems, reward.stars, reward.coins};
    }
    bool IsTaskSatisfied(Task& task) override { return task.IsSatisfied(); }
    std::shared_ptr<engine::Texture> GetTaskIcon(Task& task) override { return task.GetIcon(); }
};

class ItemTasks final : public ItemTaskHooks {
public:
    Task* FindOpenTask(Mission& mission, const ItemType& type) override
    {
        for (const auto& task : mission.tasks)
            if (!task->delivered && task->itemType == &type)
                return task.get();
        return nullptr;
    }
    CharacterController* CharacterOf(Mission& mission) override { return mission.npc.Get(); }
    bool Poofs(const Task& task) override { return task.poof; }
    bool GoesToPlayer(const Task& task) override { return task.toPlayer; }
    // Every other task is asked, so each claims its object for this frame.
    bool CompletesWith(Mission& mission, const Task& task) override
    {
        bool others = true;
        for (const auto& other : mission.tasks)
            if (other.get() != &task)
                others = other->IsSatisfied() && others;
        return !mission.dont_complete && others;
    }
    void SetPickedUp(Task& task) override { task.pickedup = true; }
    void SetJustCollected(Task& task, Item& item) override { task.justCollected = &item; }
};

class Walkers final : public WalkerHooks {
public:
    bool IsInPartyOrGroup(const Mission& mission, const Mission& own, const Collectible& walker) override
    {
        return mission.IsInParty(walker) || own.groupMission == &mission;
    }
    void ReleaseReservation(Task& task) override { task.ReleaseReservation(); }
};

class ProgressionGraph final : public DependencyHooks {
    using Type = DependencyNode::Type;

    void SetTagAcquired(std::string_view name) override { DependencyNode::SetAcquired(Type::TAG, name); }
    void SetRegionAcquired(std::string_view name) override { DependencyNode::SetAcquired(Type::REGION, name); }
    void SetItemAcquired(std::string_view name) override { DependencyNode::SetAcquired(Type::ITEM, name); }
    void SetCharacterAcquired(std::string_view name) override { DependencyNode::SetAcquired(Type::CHARACTER, name); }
    void ResetAllAcquisitions() override { DependencyNode::ResetAllAcquisitions(); }
};

class MissionStates final : public MissionStateHooks {
public:
    bool IsInProgress(const Mission& mission) override { return mission.in_progress; }
    bool IsCompleted(const Mission& mission) override { return mission.completed; }
    bool IsSatisfied(const Mission& mission) override { return mission.IsSatisfied(); }
    bool IsStationary(const Mission& mission) override { return mission.stationary; }
    bool IsGenerated(const Mission& mission) override { return mission.IsGenerated(); }
    NPC* Character(const Mission& mission) override { return mission.npc.Get(); }
    Mission* ExecutingMission() override
    {
        const ActionSequence* running = ActionController::currentActionSequence;
        return running ? running->GetMission() : nullptr;
    }
    bool HasRegion(const Mission& mission) override { return mission.region != nullptr; }
    City* PickupCity(const Mission& mission) override { return mission.pickupCity; }
    void SetAvailable(Mission& mission, bool available) override { mission.available = available; }
    void SetInProgress(Mission& mission, bool in_progress) override { mission.in_progress = in_progress; }
    void SetCompleted(Mission& mission, bool completed) override { mission.completed = completed; }
    bool IsFailed(const Mission& mission) override { return mission.IsFailed(); }
    engine::DateTime FailedUntil(const Mission& mission) override { return mission.failedUntil; }
    ItemType* FindMostRelevantReward(const Mission& mission) override { return mission.FindMostRelevantReward(); }
    void SetTaxiPickupCity(Mission& mission, City& city) override
    {
        if (mission.IsGenerated())
            mission.pickupCity = &city;
    }
    void OnClick(Mission& mission) override { mission.OnClick(); }
    bool BeginApproach(Mission& mission) override { return mission.BeginApproach(); }
};

class Runner final : public MissionHooks {
public:
    bool IsExecuting() override { return ActionController::IsExecuting(); }
    void SpawnNewMissionMaybe(bool auto_generate_to_fill) override
    {
        MissionController::SpawnNewMissionMaybe(auto_generate_to_fill);
    }
    void StopExecuting() override { ActionController::StopExecuting(); }
};

engine::Sequence NoScene() { co_return; }

class CutScenes final : public CutSceneHooks {
public:
    void StartSpawnWonder(Wonder& wonder) override { Page_CutScene::StartSpawnWonder(&wonder); }
    void ShowLetterbox(bool show) override { Page_CutScene::ShowLetterbox(show); }
    void StartUnlockConnection(Connection& connection, City& from) override
    {
        Page_CutScene::StartUnlockConnection(connection, from);
    }
    bool AreBlindsDown() override { return Page_CutScene::AreBlindsDown(); }
    void StartMissionComplete(NPC& npc) override { Page_CutScene::StartMissionComplete(npc); }
    engine::Sequence Sequence_SpawnWonder(Wonder& wonder) override
    {
        Page_CutScene* page = Page_CutScene::instance;
        return page ? page->Sequence_SpawnWonder(wonder) : NoScene();
    }
    engine::Sequence Sequence_PopupItems(Mission& mission) override
    {
        CutScene_SpawnItems* player = ActionController::instance ? ActionController::instance->cutsceneSpawnItems.Get() : nullptr;
        if (player)
            return player->Sequence_PopupItems(mission);
        engine::Log::Warning("ActionController: no item pop-up for '" + mission.title + "'");
        return NoScene();
    }
};

Markup markup;
CutScenes cutScenes;
ItemTasks itemTasks;
Walkers walkers;
ProgressionGraph graph;
MissionStates missionStates;
Runner runner;

} // namespace

void RegisterMissionComponents()
{
    engine::ComponentRegistry::Register<ActionController>("ActionController");
    engine::ComponentRegistry::Register<DependencyGraph>("DependencyGraph");
    engine::ComponentRegistry::Register<MissionController>("MissionController");
    engine::ComponentRegistry::Register<Page_CutScene>("Page_CutScene");
    engine::ComponentRegistry::Register<CutScene_StartMission>("CutScene_StartMission");
    engine::ComponentRegistry::Register<CutScene_CompleteMission>("CutScene_CompleteMission");
    engine::ComponentRegistry::Register<CutScene_SpawnItems>("CutScene_SpawnItems");
    engine::ComponentRegistry::Register<CutScene_SpawnWonder>("CutScene_SpawnWonder");
    CoreHooks::Declare(&MissionFaces::AddEmpty, &MissionFaces::Reset);
    Hook<MissionMarkupHooks>::Set(&markup);
    Hook<ItemTaskHooks>::Set(&itemTasks);
    Hook<WalkerHooks>::Set(&walkers);
    Hook<DependencyHooks>::Set(&graph);
    Hook<MissionStateHooks>::Set(&missionStates);
    Hook<MissionHooks>::Set(&runner);
    Hook<CutSceneHooks>::Set(&cutScenes);
    Menu::SetSheetLoader(Menu::Sheet::Missions, [] { MissionController::LoadFromCSV(); });
    LanguageFlag::SetRetranslator(LanguageFlag::Retranslator::Missions, &MissionController::SetLanguage);
    MissionSave::Register();
}

} // namespace game
