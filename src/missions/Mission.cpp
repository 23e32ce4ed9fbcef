/*
 * Runs a mission through its life: checks whether it may start, plays the scripts for approach,
 * accept, completion and click, and pays the rewards. Missions form chains through prevMission and
 * nextMission, and the reward queries walk forward from the mission asked. Besides normal play
 * there is an instant path, which completes a mission together with its sub-missions and
 * follow-ups, and a cancel path, which takes its spawned objects off the globe. Whether a mission
 * is active is not stored in it but read from GameState::activeMissions, so the flags and that
 * list have to be changed together. The city searches at the end pick places at a given number of
 * connections.
 */
#include "missions/Mission.h"

#include "characters/Collectible.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/SpeechBubble.h"

#include "missions/ActionCommands.h"
#include "missions/ActionController.h"
#include "missions/GeneratedMission.h"
#include "missions/MissionPageHooks.h"
#include "missions/StoryChainHooks.h"
#include "missions/SuperMission.h"

#include "globe/CameraController.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Region.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Localization.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

namespace {

// Souvenir pieces and the spawned copies of them are named after their souvenir plus " <n>".
WonderInfo* WonderNamedBy(const std::string& name)
{
    // Without this test the subtraction below would wrap around for names shorter than two
    // characters.
    if (name.size() < 2)
        return nullptr;
    // Cuts exactly a space and one digit: "Old Bridge 3" is looked up as "Old Bridge".
    return WonderController::FindWonderByName(std::string_view(name).substr(0, name.size() - 2));
}

// The missions whose instant completion is under way: content whose follow-ups, sub-missions or spawned
// missions lead back to one of them would otherwise recurse without end.
std::vector<const Mission*> beingCompleted;

// Marks a mission as under way for the lifetime of a local object, so the mark goes on every way
// out of the function. The destructor removes the last entry, which is right only while guards are
// strictly nested; a copy would remove an entry too many.
class CompletionGuard {
public:
    explicit CompletionGuard(const Mission& mission) { beingCompleted.push_back(&mission); }
    ~CompletionGuard() { beingCompleted.pop_back(); }
    CompletionGuard(const CompletionGuard&) = delete;
    CompletionGuard& operator=(const CompletionGuard&) = delete;
    static bool Holds(const Mission& mission) { return std::ranges::find(beingCompleted, &mission) != beingCompleted.end(); }
};

void RunInstantly(const std::unique_ptr<ActionSequence>& actions)
{
    if (actions)
        ActionCommands::ExecuteActionSequenceInstantly(*actions);
}

bool IsLocked(const City* city) { return city && city->IsRegionLocked(); }

// The mission description types slowly enough to be read as it comes.
constexpr float MissionInfoSecondsPerLetter = 0.01f;

// Said by a character whose mission cools down: when to come back, under the clock icon.
std::string ComeBackText(const NPC& walker)
{
    // Reads the time from the character's current mission, with a default time when there is none.
    const engine::DateTime until = walker.currentMission ? walker.currentMission->failedUntil : engine::DateTime();
    std::string text(engine::Localization::Get("come_back_in_x"));
    // Only the first marker is filled in; a translation without one is shown as it is.
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, Utils::GetTimeStringUntil(until));
    return "\n@K\n" + text;
}

bool PassesFilters(const City& city, const Region* required_continent, bool only_untagged_cities)
{
    // A null required_continent admits every region.
    return &city != GameState::currentCity && !city.IsRegionLocked()
        && (!required_continent || city.region == required_continent) && city.parkedNPCs.empty()
        && !(only_untagged_cities && city.tagged);
}

} // namespace

// Mission, region and item must all hold where they are set. The tag counts only when none of the
// three is set, and a prerequisite with nothing set at all is satisfied.
bool Mission::Prerequisite::IsSatisfied() const
{
    if (mission && !mission->completed)
        return false;
    if (region && !region->unlocked)
        return false;
    if (item && item->num_acquired == 0)
        return false;
    if (!mission && !region && !item)
        return tag.empty() || std::ranges::find(GameState::acquiredTags, tag) != GameState::acquiredTags.end();
    return true;
}

// Names only the first thing set, in the order mission, region, item, tag, even if several are
// required.
std::string Mission::Prerequisite::ToString() const
{
    if (mission)
        return mission->title;
    if (region)
        return region->Object().Name();
    if (item)
        return item->name;
    if (!tag.empty())
        return tag;
    return "UNKNOWN";
}

bool Mission::IsActive() const { return GameState::activeMissions.Contains(const_cast<Mission*>(this)); }

// A failed mission is one still cooling down. No flag has to be cleared: the state ends by itself
// once the clock reaches failedUntil.
bool Mission::IsFailed() const { return failedUntil > engine::WallClock::Now(); }

bool Mission::IsStartMission() const { return superMission && superMission->startMission == this; }

// Goes back to the head of the chain and compares that with the story's start mission, so
// follow-ups of the start mission count too. The story is taken from this mission, not from the
// head, and the prevMission links must not form a circle.
bool Mission::IsMainMission() const
{
    const Mission* first = this;
    while (first->prevMission)
        first = first->prevMission;
    return superMission && superMission->startMission == first;
}

bool Mission::CanBeDismissed() const
{
    if (title.empty() || title.find("Tutorial") != std::string::npos || accepted)
        return false;
    return IsStartMission();
}

bool Mission::IsSatisfied() const
{
    // Tested before completed, so dont_complete holds back even a mission that is already
    // completed.
    if (dont_complete)
        return false;
    if (completed)
        return true;
    const NPC* walker = npc.Get();
    if (!walker)
        return false;
    // The character may be carrying another mission than this one; then that mission's tasks
    // decide.
    const Mission& carried = walker->currentMission ? *walker->currentMission : *this;
    // Every task is asked, so each claims its object for this frame.
    bool satisfied = true;
    // The call stands left of the && on purpose: the other way round, the first unsatisfied task
    // would keep the later ones from being asked. A mission without tasks is satisfied.
    for (const auto& task : carried.tasks)
        satisfied = task->IsSatisfied() && satisfied;
    return satisfied;
}

bool Mission::IsUnlocked() const
{
    // A task without a city does not lock the mission, since IsLocked is false for null.
    return std::ranges::none_of(tasks, [](const auto& task) { return IsLocked(task->spawnCity) || IsLocked(task->destinationCity); });
}

bool Mission::ArePrerequisitesSatisfied() const
{
    return std::ranges::all_of(prerequisites, [](const Prerequisite& p) { return p.IsSatisfied(); });
}

bool Mission::IsInParty(const Collectible& walker) const
{
    return std::ranges::any_of(party, [&walker](const auto& member) { return member.Get() == &walker; });
}

bool Mission::IsExecutingActions() const
{
    const ActionSequence* running = ActionController::currentActionSequence;
    return running && running->isExecuting && running->mission == this;
}

// For a taxi quest the generator must come before the null test, because it is what writes
// actionsOnApproach along with destination and fare. Sequences that only accept leave the camera
// where it is.
ActionSequence* Mission::OnApproach()
{
    if (IsGenerated())
        GeneratedMission::Approach(*this);
    if (!actionsOnApproach)
        return nullptr;
    if (const NPC* walker = npc.Get(); walker && !actionsOnApproach->IsAcceptOnly())
        CameraController::StartDefaultGeoPosLerp(GeoPos(walker->GetNode().Position()));
    actionsOnApproach->Execute(true);
    return actionsOnApproach.get();
}

ActionSequence* Mission::OnAccept()
{
    if (IsGenerated())
        GeneratedMission::Accept(*this);
    if (!actionsOnAccept)
        return nullptr;
    actionsOnAccept->Execute(false);
    return actionsOnAccept.get();
}

ActionSequence* Mission::OnComplete()
{
    if (!actionsOnComplete)
        return nullptr;
    actionsOnComplete->Execute(false);
    return actionsOnComplete.get();
}

// Null does not mean that nothing happened: without a click script the mission's description is
// opened as a conversation, and there is no sequence to return.
ActionSequence* Mission::OnClick()
{
    if (actionsOnClick) {
        actionsOnClick->Execute(true);
        return actionsOnClick.get();
    }
    MissionPageHooks* pages = Hook<MissionPageHooks>::Get();
    NPC* walker = npc.Get();
    if (!pages || !walker)
        return nullptr;
    using TextType = MissionPageHooks::TextType;
    const std::string description = pages->GetMissionDescription(*this, TextType::MISSION_INFO);
    if (description.empty())
        return nullptr;
    SpeechBubble::CloseAllThoughtBubbles();
    pages->OpenConversation(*walker, TextType::MISSION_INFO, description, MissionInfoSecondsPerLetter, false, true);
    return nullptr;
}

// True only when the page hook took up the offer. During a cooldown the character says when to
// come back, yet the result is still false. A rejected character is turned away before that, so it
// says nothing.
bool Mission::BeginApproach()
{
    // A tap on the character while its own script talks would start the offer over.
    if (in_progress || IsExecutingActions())
        return false;
    NPC* walker = npc.Get();
    MissionPageHooks* pages = Hook<MissionPageHooks>::Get();
    if (!walker || walker->rejected)
        return false;
    if (IsFailed()) {
        if (pages)
            pages->OpenConversation(*walker, MissionPageHooks::TextType::MISSION_FAILED_UNTIL, ComeBackText(*walker), 0, true, true);
        return false;
    }
    return pages && pages->OnApproach(*walker);
}

void Mission::StopExecutingActions()
{
    if (NPC* walker = npc.Get())
        walker->StopThinkingAndTalking();
    ActionController::StopExecuting();
}

ItemType* Mission::FindMostRelevantReward() const
{
    for (const Mission* m = this; m; m = m->nextMission)
        if (m->rewardItem)
            return m->rewardItem;
    return nullptr;
}

// The nearest mission in the chain wins, and within one mission the reward goes before the tasks'
// items.
ItemType* Mission::FindMostRelevantPiece() const
{
    for (const Mission* m = this; m; m = m->nextMission) {
        if (m->rewardItem && m->rewardItem->isWonderPiece)
            return m->rewardItem;
        for (const auto& task : m->tasks)
            if (task->itemType && task->itemType->isWonderPiece)
                return task->itemType;
    }
    return nullptr;
}

// A souvenir set directly on any mission of the chain beats every guess made from a name, so the
// walk goes on after a candidate is found. A later reward replaces the candidate, while spawned
// objects are consulted only as long as there is none.
WonderInfo* Mission::FindMostRelevantWonder() const
{
    WonderInfo* candidate = nullptr;
    for (const Mission* m = this; m; m = m->nextMission) {
        if (m->souvenir)
            return m->souvenir;
        if (m->rewardItem)
            candidate = WonderNamedBy(m->rewardItem->name);
        if (candidate)
            continue;
        for (const auto& task : m->tasks)
            if (const Collectible* spawned = task->spawnedCollectible.Get())
                if ((candidate = WonderNamedBy(spawned->Object().Name())))
                    break;
    }
    return candidate;
}

// Adds up this mission and those after it, not the ones before. A souvenir counts as one star: a
// mission with two stars and a souvenir, followed by one with a single star, shows 4.
Mission::Reward Mission::GetRewardRecursive() const
{
    Reward reward;
    for (const Mission* m = this; m; m = m->nextMission) {
        reward.gems += m->gemReward;
        reward.stars += m->starReward + (m->souvenir ? 1 : 0);
        reward.coins += m->moneyReward;
    }
    return reward;
}

// Leaves tasks, scripts and the list of active missions alone, so a caller that reuses the mission
// has to see to those itself.
void Mission::ResetState()
{
    completed = false;
    in_progress = false;
    available = false;
    accepted = false;
    // IsFailed asks for a time later than now, so the present moment means no cooldown.
    failedUntil = engine::WallClock::Now();
    party.clear();
}

// Takes back the tasks and the active state but leaves completed, the cooldown and the mission's
// own character as they are.
void Mission::CancelInstantly()
{
    for (const auto& task : tasks) {
        // The object has to go before its handle is cleared below, as the handle is the way to
        // reach it here.
        if (Collectible* spawned = task->spawnedCollectible.Get())
            spawned->DisappearInAPoof(true, true);
        task->ReleaseReservation();
        task->spawnedCollectible = nullptr;
        task->pickedup = false;
        task->found = false;
    }
    GameState::activeMissions.Erase(this);
    in_progress = false;
    available = false;
    accepted = false;
}

// Follow-ups are completed before this mission's own rewards are paid. In a chain A, B, C the
// completion scripts run A, B, C, but the rewards come C, B, A.
void Mission::CompleteInstantly()
{
    // The completed flag is set only near the end, so during the nested calls it is the guard that
    // stops a mission from being entered twice.
    if (completed || CompletionGuard::Holds(*this))
        return;
    const CompletionGuard guard(*this);
    // An active mission only loses its task objects; one that is not active first goes through its
    // scripts and tasks, so that what they give is not missed.
    if (IsActive())
        ClearTasksFromGlobe();
    else
        PlayThroughInstantly();
    RunInstantly(actionsOnComplete);
    if (nextMission)
        nextMission->CompleteInstantly();
    PayRewards();
    if (npcInfo)
        npcInfo->Acquire();
    if (NPC* walker = npc.Get())
        walker->DisappearInAPoof(true, true);
    completed = true;
    in_progress = false;
    available = false;
    if (superMission)
        if (auto* chains = Hook<StoryChainHooks>::Get())
            chains->RemoveReservations(*superMission);
    // A completed mission is never active, chain or not.
    GameState::activeMissions.Erase(this);
}

// Skips tasks marked nospawn, and touches characters only if they are shown in the scene.
// Characters are looked up by name and items by type, not through the task's spawn handle.
void Mission::ClearTasksFromGlobe()
{
    for (const auto& task : tasks) {
        if (task->nospawn)
            continue;
        if (task->type == Task::Type::NPC && task->npcInfo) {
            NPC* walker = NPCController::FindNPCByName(task->npcInfo->name);
            if (walker && walker->Object().ActiveInHierarchy())
                walker->DisappearInAPoof(true, false);
        } else if (task->type == Task::Type::ITEM && task->itemType) {
            if (Item* item = ItemController::FindItemByType(*task->itemType))
                item->Destroy();
        }
    }
}

// Follows the order of normal play: approach, accept, then the tasks. The mission is marked in
// progress before the accept script runs; CompleteInstantly clears that again.
void Mission::PlayThroughInstantly()
{
    RunInstantly(actionsOnApproach);
    in_progress = true;
    RunInstantly(actionsOnAccept);
    for (const auto& task : tasks) {
        if (task->nospawn)
            continue;
        if (task->type == Task::Type::NPC && task->npcInfo)
            task->npcInfo->Acquire();
        else if (task->type == Task::Type::ITEM && task->itemType)
            task->itemType->Acquire();
        // A sub-mission may lead back to a mission being completed; CompletionGuard ends that
        // circle.
        if (task->subMission)
            task->subMission->CompleteInstantly();
    }
}

// Amounts of zero or less are skipped, so a negative reward takes nothing from the player,
// although GetRewardRecursive would subtract it.
void Mission::PayRewards()
{
    if (rewardItem)
        rewardItem->Acquire();
    if (starReward > 0)
        GameState::AddStars(starReward, false);
    if (gemReward > 0)
        GameState::AddGems(gemReward);
    if (moneyReward > 0)
        GameState::AddMoney(moneyReward);
    if (!tagReward.empty())
        GameState::AcquireTag(tagReward);
    if (souvenir)
        WonderController::AcquireWonder(*souvenir, true, false);
}

// Draws at random among the cities whose number of connections lies within both bounds, inclusive.
// With bounds 2 and 3 and cities at 1, 3 and 5 connections, only the one at 3 qualifies.
City* Mission::FindSuitableCity(City& start_city, int min_steps, int max_steps, const Region* required_continent,
    bool only_untagged_cities, bool accept_backup)
{
    City* backup = nullptr;
    std::vector<City*> candidates;
    for (City* city : CityController::listCities) {
        if (!city || !PassesFilters(*city, required_continent, only_untagged_cities))
            continue;
        // Set before the distance test, so it ends up as the last city in the list that passes the
        // filters, however far away.
        backup = city;
        const int steps = start_city.CountStepsTo(*city);
        if (steps >= min_steps && steps <= max_steps)
            candidates.push_back(city);
    }
    if (!candidates.empty())
        return candidates[size_t(engine::Random::Range(0, int(candidates.size())))];
    // Logged even when the backup is then returned.
    engine::Log::Error("Did not find suitable city from start city in '" + start_city.Object().Name() + "'");
    return accept_backup ? backup : nullptr;
}

// Measures from where the first task leads: the destination for a city task, the spawn city for
// other kinds. No backup is accepted, so null means that no city lies in the range or that there
// is no city to measure from.
City* Mission::FindSuitablePickupCity(int min_steps, int max_steps, const Region* required_continent, bool only_untagged_cities) const
{
    if (tasks.empty())
        return nullptr;
    const Task& first = *tasks.front();
    City* from = first.type == Task::Type::CITY ? first.destinationCity : first.spawnCity;
    return from ? FindSuitableCity(*from, min_steps, max_steps, required_continent, only_untagged_cities, false) : nullptr;
}

} // namespace game
