/*
 * Connects the missions to the rest of the game. Twelve small classes each implement one hook
 * interface and forward its calls to missions, the script runner, the story chains or the mission
 * pages. One static object of each exists, and RegisterMissionComponents hands its address to the
 * matching Hook, so callers reach mission code through the interface alone. The same function
 * registers the component classes by name and installs the callbacks for sheet loading, new-game
 * reset and language change. The objects hold no data of their own: what they read or write lives
 * in the missions, tasks, pages and controllers.
 */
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
#include "missions/GeneratedMission.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/MissionPageHooks.h"
#include "missions/MissionSave.h"
#include "missions/MissionSheetHooks.h"
#include "missions/Page_CutScene.h"
#include "missions/Page_NPC.h"
#include "missions/Page_NPCQuestion.h"
#include "missions/Page_QuestApproach.h"
#include "missions/StoryChainHooks.h"
#include "missions/StreakHooks.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "world/CutSceneHooks.h"
#include "world/MissionListHooks.h"
#include "world/Region.h"
#include "world/WalkerHooks.h"

#include "core/ConversationHooks.h"
#include "core/CoreHooks.h"
#include "core/DependencyHooks.h"
#include "core/GameState_Reset.h"
#include "core/Hook.h"
#include "core/LanguageFlag.h"
#include "core/Menu.h"
#include "core/MissionHooks.h"

#include "engine/base/Log.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>

namespace game {

namespace {

using MissionFaces = FaceList<MissionPageHooks, StoryChainHooks, MissionSheetHooks, StreakHooks>;

class Markup final : public MissionMarkupHooks {
public:
    int TaskCount(const Mission& mission) override { return int(mission.tasks.size()); }
    // Gives null for an index outside the list, so a caller may probe without asking TaskCount
    // first: with two tasks, 0 and 1 give a task, while 2 and -1 give null. The mission keeps
    // ownership, and the pointer ends with its task list.
    Task* TaskAt(const Mission& mission, int index) override
    {
        return index >= 0 && index < int(mission.tasks.size()) ? mission.tasks[size_t(index)].get() : nullptr;
    }
    ItemType* FindMostRelevantPiece(const Mission& mission) override { return mission.FindMostRelevantPiece(); }
    ItemType* RewardItem(const Mission& mission) override { return mission.rewardItem; }
    WonderInfo* Wonder(const Mission& mission) override { return mission.souvenir; }
    WonderInfo* FindMostRelevantWonder(const Mission& mission) override { return mission.FindMostRelevantWonder(); }
    // Mission::Reward and the Reward of the hook are separate types, so the sums are copied over.
    // The braces fill by position: gems, stars, coins must stay in this order on both sides, or
    // the amounts change places without a compile error.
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
    // The first undelivered task in list order wins. When two tasks want the same item type, the
    // second is found only once the first is marked delivered. Types are compared by address, so
    // an equal name on another ItemType object does not match.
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
        // IsSatisfied stands on the left of the && on purpose. With the operands swapped, the
        // first unmet task would stop the later ones from being asked, and they would claim
        // nothing for this frame.
        for (const auto& other : mission.tasks)
            if (other.get() != &task)
                others = other->IsSatisfied() && others;
        // The dont_complete flag is looked at only after the loop, so the other tasks have made
        // their claims even for a mission that does not complete this way.
        return !mission.dont_complete && others;
    }
    void SetPickedUp(Task& task) override { task.pickedup = true; }
    void SetJustCollected(Task& task, Item& item) override { task.justCollected = &item; }
};

class Walkers final : public WalkerHooks {
public:
    bool IsInPartyOrGroup(const Mission& mission, const Mission& own, const Collectible& walker) override
    {
        // Two separate ways to belong: the walker stands in the party list of the mission, or its
        // own mission names this one as its group. An unset groupMission makes the second test
        // false, since the address of a reference is not null.
        return mission.IsInParty(walker) || own.groupMission == &mission;
    }
    void ReleaseReservation(Task& task) override { task.ReleaseReservation(); }
};

// The overrides are private here because nothing calls them on this class; they are reached
// through DependencyHooks. Each one fixes the node type, so the caller passes a bare name and the
// same text can be given as a tag, region, item or character.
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
    // Tells whose script is the current one, or null when there is none. Being current is enough:
    // whether the sequence still runs is not asked here, unlike in Mission::IsExecutingActions.
    Mission* ExecutingMission() override
    {
        const ActionSequence* running = ActionController::currentActionSequence;
        return running ? running->GetMission() : nullptr;
    }
    bool HasRegion(const Mission& mission) override { return mission.region != nullptr; }
    City* PickupCity(const Mission& mission) override { return mission.pickupCity; }
    void SetAvailable(Mission& mission, bool available) override { mission.available = available; }
    // Writes the flag and nothing else. The start sequence in MissionController also enters the
    // mission in GameState::activeMissions and creates its items, so a caller that sets the flag
    // alone has to see to those itself.
    void SetInProgress(Mission& mission, bool in_progress) override { mission.in_progress = in_progress; }
    void SetCompleted(Mission& mission, bool completed) override { mission.completed = completed; }
    bool IsFailed(const Mission& mission) override { return mission.IsFailed(); }
    engine::DateTime FailedUntil(const Mission& mission) override { return mission.failedUntil; }
    ItemType* FindMostRelevantReward(const Mission& mission) override { return mission.FindMostRelevantReward(); }
    // Moves the pickup city of generated missions only. For a mission that came from a sheet the
    // call does nothing, so its written city stays. The unadjustedPickupCity field is left as it
    // was.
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

class Chains final : public StoryChainHooks {
public:
    void SpawnNewMissionsMaybe(bool auto_generate_to_fill) override { SuperMission::SpawnNewMissionsMaybe(auto_generate_to_fill); }
    // MissionController::SpawnMission calls this for a start mission once its character is placed
    // and it is marked available, so both refreshes see that state. Involvements are refreshed
    // before reservations, and the order should be kept.
    void ReserveForStartMission(SuperMission& chain) override
    {
        chain.RefreshInvolvements();
        chain.RefreshReservations();
    }
    void RemoveReservations(SuperMission& chain) override { chain.RemoveReservations(); }
    void ClearReservations() override { SuperMission::ClearReservations(); }
    // Returns a copy of the list. A caller can therefore loop over it and call AdjustCity or
    // ResetAdjustments on the same chain without upsetting its own iteration.
    std::vector<std::pair<City*, City*>> Adjustments(const SuperMission& chain) override { return chain.adjustments; }
    void AdjustCity(SuperMission& chain, City& old_city, City& new_city) override { chain.AdjustCity(old_city, new_city); }
    void ResetAdjustments(SuperMission& chain) override { chain.ResetAdjustments(); }
};

class Sheets final : public MissionSheetHooks {
public:
    void InitAdjustables(SuperMission& chain) override { chain.InitAdjustables(); }
    void SetDestination(Mission& mission, City& destination) override { GeneratedMission::SetDestination(mission, destination); }
};

class MissionList final : public MissionListHooks {
public:
    // The result includes the generated missions, and taxiCount says how many of them there are:
    // three sheet missions and two taxis give 5 and 2. Whatever taxiCount held before is
    // overwritten. Missions already in progress count too, as long as they are still marked
    // available.
    int CountAvailableMissions(const Region& region, int& taxiCount) override
    {
        int count = 0;
        taxiCount = 0;
        for (const auto& mission : MissionController::missions) {
            // Regions are compared by address, so a mission without a region is counted for none.
            if (!mission->available || mission->region != &region)
                continue;
            ++count;
            if (mission->IsGenerated())
                ++taxiCount;
        }
        return count;
    }
    void CloseConversation() override { Page_NPC::CloseConversation(); }
};

class Pages final : public MissionPageHooks {
public:
    void OpenConversation(NPC& npc, TextType text_type, const std::string& text, float time_per_letter,
        bool allow_dismiss, bool turn_towards_player) override
    {
        Page_NPC::OpenConversation(npc, text_type, text, time_per_letter, allow_dismiss, turn_towards_player);
    }
    bool IsOKClicked() override { return Page_NPC::IsOKClicked(); }
    bool IsConversationActive() override { return Page_NPC::IsConversationActive(); }
    std::string GetMissionDescription(const Mission& mission, TextType text_type) override
    {
        return Page_NPC::GetMissionDescription(mission, text_type);
    }
    void OpenQuestion(NPC& npc, const std::string& question, const std::vector<std::string>& options) override
    {
        Page_NPCQuestion::OpenQuestion(npc, question, options);
    }
    bool IsQuestionInProgress() override { return Page_NPCQuestion::IsQuestionInProgress(); }
    QuestionResult LastQuestionResult() override { return Page_NPCQuestion::lastResult; }
    ActionSequence* OnApproach(NPC& npc) override { return Page_QuestApproach::OnApproach(npc); }
};

class Conversations final : public ConversationHooks {
public:
    void CloseActiveThoughtBubble() override { Page_NPC::CloseActiveThoughtBubble(); }
    void CloseConversation() override { Page_NPC::CloseConversation(); }
    void CloseMissionInfoBubbles() override { Page_NPC::CloseMissionInfoBubbles(); }
    NPC* CurrentNPC() override { return Page_NPC::currentNPC.Get(); }
    SpeechBubble* ActiveThoughtBubble() override { return Page_NPC::GetActiveThoughtBubble(); }
    // The page exists only while its component does, so a bubble that arrives without one is
    // dropped.
    void OnBubble() override
    {
        if (Page_NPC::instance)
            Page_NPC::instance->OnBubble();
    }
    void OpenMissionStatus(NPC& npc) override
    {
        // The last three arguments are the time per letter, allow_dismiss and turn_towards_player,
        // in the order Pages::OpenConversation passes them: the status cannot be dismissed, and
        // the character turns to the player.
        Page_NPC::OpenConversation(npc, Page_NPC::TextType::MISSION_STATUS, "", 0, false, true);
    }
    void OpenMissionShortInfo(NPC& npc, const std::string& text, bool turn_toward_each_other) override
    {
        Page_NPC::OpenConversation(npc, Page_NPC::TextType::MISSION_SHORT_INFO, text, 0, false, turn_toward_each_other);
    }
};

// The co_return makes this a coroutine that ends as soon as it runs. Callers can then wait on the
// result in the same way as on a real scene, with no special case for a missing page or player.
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
    void StartMissionPickup(NPC& npc) override { Page_CutScene::StartMissionPickup(npc); }
    // Returns the sequence for the caller to run instead of starting it, which is the difference
    // from StartSpawnWonder. Without a page the caller gets the empty scene and carries on.
    engine::Sequence Sequence_SpawnWonder(Wonder& wonder) override
    {
        Page_CutScene* page = Page_CutScene::instance;
        return page ? page->Sequence_SpawnWonder(wonder) : NoScene();
    }
    engine::Sequence Sequence_PopupItems(Mission& mission) override
    {
        // Two things can be absent: the ActionController itself, and the player its handle points
        // to. Either one leads to the warning and the empty scene, so a script waiting on the
        // pop-up still goes on.
        CutScene_SpawnItems* player = ActionController::instance ? ActionController::instance->cutsceneSpawnItems.Get() : nullptr;
        if (player)
            return player->Sequence_PopupItems(mission);
        engine::Log::Warning("ActionController: no item pop-up for '" + mission.title + "'");
        return NoScene();
    }
};

// The hooks are given the plain addresses of these objects, which therefore need static lifetime.
// They have no members that depend on one another, so their order here does not matter.
Markup markup;
Pages pages;
Conversations conversations;
CutScenes cutScenes;
ItemTasks itemTasks;
Walkers walkers;
ProgressionGraph graph;
MissionStates missionStates;
Runner runner;
Chains storyChains;
Sheets sheets;
MissionList missionList;

} // namespace

// Has to run before the sheets are loaded or a mission is spawned: MissionController asks for its
// hooks at those moments and skips the step when it gets null, so a late call would leave
// adjustable cities and chain reservations undone without a message.
void RegisterMissionComponents()
{
    // The string is the name a component is created by, separate from the C++ name. Renaming a
    // class must leave its string alone unless the content changes with it.
    engine::ComponentRegistry::Register<ActionController>("ActionController");
    engine::ComponentRegistry::Register<CutScene_CompleteMission>("CutScene_CompleteMission");
    engine::ComponentRegistry::Register<DependencyGraph>("DependencyGraph");
    engine::ComponentRegistry::Register<MissionController>("MissionController");
    engine::ComponentRegistry::Register<Page_NPC>("Page_NPC");
    engine::ComponentRegistry::Register<Page_NPCQuestion>("Page_NPCQuestion");
    engine::ComponentRegistry::Register<Page_QuestApproach>("Page_QuestApproach");
    engine::ComponentRegistry::Register<Page_CutScene>("Page_CutScene");
    engine::ComponentRegistry::Register<CutScene_StartMission>("CutScene_StartMission");
    engine::ComponentRegistry::Register<CutScene_SpawnItems>("CutScene_SpawnItems");
    engine::ComponentRegistry::Register<CutScene_SpawnWonder>("CutScene_SpawnWonder");
    // Passes two functions of the face list, not their results, so the core can call them later
    // without knowing the mission interfaces. Three of the four listed faces are set below;
    // StreakHooks is not among them.
    CoreHooks::Declare(&MissionFaces::AddEmpty, &MissionFaces::Reset);
    Hook<MissionMarkupHooks>::Set(&markup);
    Hook<ItemTaskHooks>::Set(&itemTasks);
    Hook<WalkerHooks>::Set(&walkers);
    Hook<DependencyHooks>::Set(&graph);
    Hook<MissionStateHooks>::Set(&missionStates);
    // A new game uses ResetForNewGame, which keeps the loaded missions and rewinds their state.
    // MissionController::Reset would destroy them instead.
    GameState_Reset::SetStepResetter(GameState_Reset::Step::Missions, &MissionController::ResetForNewGame);
    Hook<MissionHooks>::Set(&runner);
    Hook<StoryChainHooks>::Set(&storyChains);
    Hook<MissionSheetHooks>::Set(&sheets);
    Hook<MissionPageHooks>::Set(&pages);
    Hook<ConversationHooks>::Set(&conversations);
    Hook<MissionListHooks>::Set(&missionList);
    Hook<CutSceneHooks>::Set(&cutScenes);
    // LoadFromCSV is overloaded, and the lambda picks the version without parameters, which reads
    // all the sheets.
    Menu::SetSheetLoader(Menu::Sheet::Missions, [] { MissionController::LoadFromCSV(); });
    LanguageFlag::SetRetranslator(LanguageFlag::Retranslator::Missions, &MissionController::SetLanguage);
    MissionSave::Register();
}

} // namespace game
