/*
 * Parses the subtask entries of a mission into tasks and later decides whether they are fulfilled.
 * Task::Create splits an entry at "=": a lone part is a destination, while "place=object:options"
 * names what to fetch and where it spawns. IsSatisfied is more than a query: for items and
 * characters it also reserves the walker it finds, through reservedBy on the walker and
 * reservation on the task, and ReleaseReservation undoes that. The remaining methods look up the
 * owning mission, the collected object, a city that would do, and an icon.
 */
#include "missions/Task.h"

#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/SuperMission.h"

#include "characters/Emoticon.h"
#include "characters/FollowController.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/CityController.h"

#include "core/GameState.h"
#include "core/Utils.h"

#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

namespace {

constexpr std::string_view NothingName = "Nothing";

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // std::tolower is undefined for negative values, hence the unsigned char for letters outside
    // ASCII.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// Without its "+" marks and the blanks around; adjustable tells whether there was one.
std::string CityPart(std::string_view text, bool& adjustable)
{
    std::string part(Utils::Trim(text));
    if (part.find('+') != std::string::npos) {
        adjustable = true;
        std::erase(part, '+');
    }
    return std::string(Utils::Trim(part));
}

void LogTaskError(const Mission& mission, const std::string& message)
{
    Utils::LogError("Error in mission \"" + mission.title + "\"! " + message);
}

std::string_view TrimBlanksAndLineFeeds(std::string_view text)
{
    const auto kept = [](char c) { return c != ' ' && c != '\n'; };
    while (!text.empty() && !kept(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && !kept(text.back()))
        text.remove_suffix(1);
    return text;
}

Mission* FirstMissionRewarding(const ItemType& piece)
{
    for (const auto& mission : MissionController::missions)
        if (mission->rewardItem == &piece)
            return mission.get();
    return nullptr;
}

// The earliest mission of the sequence ending in mission that is not completed yet.
Mission* EarliestOpen(Mission& mission)
{
    Mission* earliest = &mission;
    // With A completed and B and C open, C leads back to B; the walk stops at the first completed
    // predecessor.
    while (earliest->prevMission && !earliest->prevMission->completed)
        earliest = earliest->prevMission;
    return earliest;
}

// Matches words anywhere in the text, so "equip camera" sets two flags. Options only switch flags
// on, which keeps a poof already set for the item type.
void ReadOptions(Task& task, std::string_view options)
{
    const std::string lower = Lower(options);
    const auto has = [&lower](std::string_view word) { return lower.find(word) != std::string::npos; };
    task.equipWhenFound = task.equipWhenFound || has("equip");
    task.toPlayer = task.toPlayer || has("player");
    task.revealPosition = task.revealPosition || has("camera");
    task.nospawn = task.nospawn || has("nospawn");
    task.keepInQueue = task.keepInQueue || has("queue");
    task.noIcon = task.noIcon || has("noicon");
    task.poof = task.poof || has("poof");
}

std::unique_ptr<Task> CreateDestination(std::string_view entry, Mission& mission)
{
    auto task = std::make_unique<Task>();
    const std::string where = CityPart(entry, task->adjustable);
    task->nospawn = true;
    if (City* city = CityController::FindCityByName(where)) {
        task->type = Task::Type::CITY;
        task->destinationCity = city;
        task->unadjustedDestinationCity = city;
        return task;
    }
    if (Utils::EqualsIgnoreCase(where, "question")) {
        task->type = Task::Type::QUESTION;
        return task;
    }
    LogTaskError(mission, where.empty() ? "Empty task (did you put a comma too much?)" : "Unknown city \"" + where + "\"");
    return nullptr;
}

// The place of an entry; returns the city named there, none for the keywords and unknown names.
City* ReadPlace(Task& task, std::string_view place, const std::string& object_name, Mission& mission)
{
    const std::string where = CityPart(place, task.adjustable);
    const std::string lower = Lower(where);
    if (lower == "nospawn") {
        task.nospawn = true;
        return nullptr;
    }
    if (lower == "anywhere" || lower == "smartspawn") {
        // A known sub-mission is replaced by the earliest open one of its sequence, and the object
        // is expected at that mission's pickup city. Otherwise the chain's first mission with the
        // same character supplies both; if there is none, no city is chosen.
        if (task.subMission) {
            task.subMission = EarliestOpen(*task.subMission);
            task.spawnCity = task.subMission->pickupCity;
        } else if (task.npcInfo && mission.superMission) {
            const auto& chain = mission.superMission->missions;
            const auto own = std::ranges::find_if(chain, [&task](const Mission* m) { return m && m->npcInfo == task.npcInfo; });
            if (own != chain.end()) {
                task.subMission = *own;
                task.spawnCity = (*own)->pickupCity;
            }
        }
        task.unadjustedSpawnCity = task.spawnCity;
        return nullptr;
    }
    City* city = CityController::FindCityByName(where);
    if (!city) {
        LogTaskError(mission, "Unknown city \"" + where + "\" in subtask");
        return nullptr;
    }
    // Only logged: the city is still used. "Nothing" is exempt, as no object has to stand there.
    if (city == mission.pickupCity && object_name != NothingName)
        LogTaskError(mission, "Task city \"" + where + "\" is same as pickup city");
    task.spawnCity = city;
    task.unadjustedSpawnCity = city;
    return city;
}

} // namespace

std::unique_ptr<Task> Task::Create(std::string_view task_string, Mission& mission)
{
    // A second "=" means two entries ran together: "Rome=Hat Oslo=Ball" splits into three parts.
    const std::vector<std::string> parts = Utils::Split(task_string, '=');
    if (parts.size() > 2) {
        LogTaskError(mission, "Subtask \"" + std::string(task_string) + "\" is missing ','");
        return nullptr;
    }
    if (parts.size() == 1)
        return CreateDestination(parts[0], mission);

    auto task = std::make_unique<Task>();
    const std::vector<std::string> object = Utils::Split(TrimBlanksAndLineFeeds(parts[1]), ':');
    const std::string& name = object[0];
    task->itemType = ItemController::FindItemTypeByName(name);
    task->npcInfo = NPCController::FindNPCInfoByName(name);
    task->subMission = MissionController::FindMissionByTitle(name);
    if (task->itemType) {
        task->type = Type::ITEM;
        task->poof = task->itemType->name == "ARROW_CITY";
    }
    // A character match overrides an item match, and a mission title stands for that mission's
    // character.
    if (task->npcInfo)
        task->type = Type::NPC;
    else if (task->subMission) {
        task->type = Type::NPC;
        task->npcInfo = task->subMission->npcInfo;
    }
    // A sub-mission found by title gives way to the first mission that rewards the wonder piece.
    if (task->itemType && task->itemType->isWonderPiece)
        if (Mission* rewarding = FirstMissionRewarding(*task->itemType))
            task->subMission = rewarding;
    // Checked after the title lookup, so an entry that names a mission of the same character is
    // caught too.
    if (task->npcInfo && task->npcInfo == mission.npcInfo) {
        LogTaskError(mission, "Mission npc is looking for self - skipping this task");
        return nullptr;
    }
    if (object.size() > 1)
        ReadOptions(*task, object[1]);
    // Has to follow the lookups above, because "anywhere" picks the city from npcInfo and
    // subMission.
    City* city = ReadPlace(*task, parts[0], name, mission);
    if (task->itemType || task->npcInfo || task->subMission)
        return task;
    // "Oslo=Nothing" becomes a plain visit to Oslo. Without a city, as after "nospawn", it is
    // satisfied from the start, or impossible when the mission has dont_complete.
    if (name == NothingName) {
        task->type = Type::CITY;
        task->destinationCity = city;
        task->unadjustedDestinationCity = city;
        task->nospawn = true;
        if (!city)
            task->type = mission.dont_complete ? Type::IMPOSSIBLE : Type::ALREADY_SATISFIED;
        return task;
    }
    LogTaskError(mission, "Unknown collectible \"" + name + "\" in subtask");
    task->type = Type::IMPOSSIBLE;
    return task;
}

// A city task needs destinationCity set, so two null cities do not match. A question counts as
// satisfied whether or not it has been answered.
bool Task::IsSatisfied()
{
    switch (type) {
    case Type::CITY:
        return destinationCity && GameState::currentCity == destinationCity;
    case Type::ITEM:
        return IsItemSatisfied();
    case Type::NPC:
        return IsNPCSatisfied();
    case Type::QUESTION:
    case Type::ALREADY_SATISFIED:
        return true;
    case Type::IMPOSSIBLE:
        return false;
    }
    return false;
}

// Past deliveries count first, then the walker this task already holds, then an unreserved
// follower of the type, and last the equipped hat. Because a match is reserved, two tasks for the
// same item type need two walkers: the second task skips the one the first has taken.
bool Task::IsItemSatisfied()
{
    if (!itemType)
        return false;
    if ((itemType->isWonderPiece && itemType->num_acquired > 0) || delivered || pickedup)
        return true;
    // Needed because TryReserve refuses a reserved walker, even one held by this task.
    if (const Collectible* held = reservation.Get(); held && held->reservedBy == this)
        return true;
    for (const auto& follower : FollowController::listFollowers) {
        auto* item = dynamic_cast<Item*>(follower.Get());
        if (item && item->type == itemType && TryReserve(item))
            return true;
    }
    Item* hat = ItemController::FindEquippedHat();
    return hat && hat->type == itemType && TryReserve(hat);
}

bool Task::TryReserve(Collectible* walker)
{
    if (!walker || walker->reservedBy)
        return false;
    Reserve(*walker);
    return true;
}

void Task::Reserve(Collectible& walker)
{
    walker.reservedBy = this;
    reservation = &walker;
}

// The character must follow the player or stand in the same city as the owner mission's own
// character; while that one is following, the player's current city counts as well. Outside an
// active mission only following counts.
bool Task::IsNPCSatisfied()
{
    if (delivered || pickedup)
        return true;
    NPC* character = dynamic_cast<NPC*>(spawnedCollectible.Get());
    if (!character && npcInfo)
        character = NPCController::FindNPCByName(npcInfo->name);
    if (!character)
        return false;
    bool satisfied = FollowController::IsFollowing(*character);
    if (const Mission* owner = GetOwnerMission(); owner && !satisfied)
        if (const NPC* ownCharacter = owner->npc.Get()) {
            const City* at = character->current_city;
            satisfied = at && (at == ownCharacter->current_city
                || (FollowController::IsFollowing(*ownCharacter) && at == GameState::currentCity));
        }
    // Unlike an item, a character is taken over even if another task has reserved it.
    if (satisfied)
        Reserve(*character);
    return satisfied;
}

void Task::ReleaseReservation()
{
    // Another task may have taken the walker over since, and its mark must stay.
    if (Collectible* held = reservation.Get(); held && held->reservedBy == this)
        held->reservedBy = nullptr;
    reservation = nullptr;
}

// Compares addresses, so it finds this very task; null while its mission is not active.
Mission* Task::GetOwnerMission() const
{
    for (Mission* mission : GameState::activeMissions)
        if (mission && std::ranges::any_of(mission->tasks, [this](const auto& task) { return task.get() == this; }))
            return mission;
    return nullptr;
}

Item* Task::GetItem() const
{
    // Once something has been collected it replaces the spawned object; the cast gives null when
    // it is of another kind.
    const engine::Handle<Collectible>& object = justCollected ? justCollected : spawnedCollectible;
    return dynamic_cast<Item*>(object.Get());
}

NPC* Task::GetNPC() const
{
    const engine::Handle<Collectible>& object = justCollected ? justCollected : spawnedCollectible;
    return dynamic_cast<NPC*>(object.Get());
}

bool Task::DoesCitySatisfy(const City& city) const
{
    const Collectible* standing = city.collectible;
    if (!standing)
        return false;
    if (const auto* item = dynamic_cast<const Item*>(standing); item && itemType && item->type == itemType)
        return true;
    const auto* character = dynamic_cast<const NPC*>(standing);
    if (!character)
        return false;
    if (npcInfo && character->info == npcInfo)
        return true;
    return subMission && subMission->npc.Get() == character;
}

// The spawn city comes first; otherwise the cities of the owner's chain are searched, which needs
// the mission to be active.
City* Task::FindCityToSatisfy() const
{
    if (spawnCity && DoesCitySatisfy(*spawnCity))
        return spawnCity;
    const Mission* owner = GetOwnerMission();
    if (!owner || !owner->superMission)
        return nullptr;
    for (City* city : owner->superMission->involvedCities)
        if (city && DoesCitySatisfy(*city))
            return city;
    return nullptr;
}

bool Task::CanVisualize() const
{
    if (noIcon)
        return false;
    return (type == Type::NPC && npcInfo) || (type == Type::ITEM && itemType);
}

// An item's icon wins over a character's when both are set.
std::shared_ptr<engine::Texture> Task::GetIcon() const
{
    if (itemType)
        return Emoticon::LoadItemIcon(itemType->relative_path, itemType->file_name);
    if (npcInfo)
        return Emoticon::LoadNPCIcon(*npcInfo);
    if (type == Type::CITY)
        return Emoticon::LoadCityIcon();
    return engine::Texture::Load("character_icons/Missing");
}

} // namespace game
