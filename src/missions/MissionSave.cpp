/*
 * Writes missions, taxi quests and the characters that carry them into a save, and rebuilds them
 * from one. Register hands these functions to the save and load steps. An entry is one
 * comma-separated string under a numbered key, with the number of entries stored beside it.
 * Loading depends on order: the story missions reset everything, the taxi quests are added on top,
 * and both put unfinished missions into context.missionsToConnectWithNPC. ReadCharacters must come
 * after them, since it takes each saved character's mission from that list.
 */
#include "missions/MissionSave.h"

#include "missions/DependencyNode.h"
#include "missions/GeneratedMission.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/StoryChainHooks.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "characters/FollowController.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/GeoPos.h"
#include "world/WorldSaveReader.h"

#include "core/GameState.h"
#include "core/GameState_Save.h"
#include "core/Hook.h"
#include "core/SaveFile.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace game {

namespace {

// Numbers start at 1, so the third mission entry is "quest3". The readers pass the same prefixes
// to PresentIndices as plain text, so a prefix changed here must change there too.
std::string QuestKey(int n) { return "quest" + std::to_string(n); }
std::string NPCKey(int n) { return "npc" + std::to_string(n); }
std::string TaxiKey(int n) { return "genquest" + std::to_string(n); }

void LogBadEntry(const std::string& key) { engine::Log::Warning("Bad entry in savegame (key = " + key + ")"); }

// Titles are one piece of a comma-separated entry.
std::string Swap(std::string text, char from, char to)
{
    // A title such as "Rome, at last" is stored as "Rome; at last", so that splitting the entry at
    // commas still finds the status in the second piece.
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// The last mission of the start mission's sequence is done; a loop in the links never is.
bool IsChainCompleted(const SuperMission& chain)
{
    const Mission* last = chain.startMission;
    // The step limit is the number of missions, so a chain of listed missions reaches its end: A,
    // B, C takes two steps. A loop uses up the steps with nextMission still set, and the return
    // below then gives false.
    for (size_t steps = 0; last && last->nextMission && steps < MissionController::missions.size(); ++steps)
        last = last->nextMission;
    return last && !last->nextMission && last->completed;
}

bool IsKept(const Mission& mission)
{
    // A mission that passes none of these tests gets no entry, and loading leaves it as ResetState
    // made it. The character test keeps a mission whose character is out in the world, provided
    // that character carries this very mission and not another one.
    const NPC* npc = mission.npc.Get();
    return mission.completed || mission.IsActive() || (npc && npc->IsActive() && npc->currentMission == &mission);
}

std::string Status(const Mission& mission)
{
    // The first match wins, so a completed mission is Done even if other flags are still set. A
    // failed one carries its end time as a number behind the prefix: a ToBinary value of 500 gives
    // "FailedUntil 500", which Apply takes apart again.
    if (mission.completed)
        return MissionSave::Done;
    if (mission.in_progress)
        return MissionSave::Active;
    if (mission.IsFailed())
        return MissionSave::FailedUntil + std::to_string(mission.failedUntil.ToBinary());
    return MissionSave::Available;
}

void WriteAdjustments(SaveFile& store, const std::string& key, const SuperMission& chain)
{
    StoryChainHooks* chains = Hook<StoryChainHooks>::Get();
    // Without the hook the list is empty and no key is written. Two moves under quest3 give
    // quest3.adjustments = 2, with quest3.adjust1 and quest3.adjust2 each holding "from:to".
    const auto adjustments = chains ? chains->Adjustments(chain) : std::vector<std::pair<City*, City*>>();
    if (adjustments.empty())
        return;
    store.SetInt(key + ".adjustments", int(adjustments.size()));
    for (size_t k = 0; k < adjustments.size(); ++k)
        store.SetString(key + ".adjust" + std::to_string(k + 1),
            adjustments[k].first->Name() + ":" + adjustments[k].second->Name());
}

SuperMission* FindChain(std::string_view title)
{
    for (const auto& chain : SuperMission::superMissions)
        if (chain->title == title)
            return chain.get();
    return nullptr;
}

void ResetAll()
{
    // A mission without an entry in the save must end up in its reset state, so everything is
    // cleared before the first entry is applied. The active list is emptied too, because the
    // readers insert the running missions anew.
    for (const auto& mission : MissionController::missions)
        mission->ResetState();
    if (StoryChainHooks* chains = Hook<StoryChainHooks>::Get()) {
        chains->ClearReservations();
        for (const auto& chain : SuperMission::superMissions)
            chains->ResetAdjustments(*chain);
    }
    GameState::activeMissions.Clear();
}

void Apply(Mission& mission, const std::string& status, GameState_Load::Context& context)
{
    // Returning here keeps a done mission out of the context, so no saved character can be tied to
    // it.
    if (status == MissionSave::Done) {
        mission.completed = true;
        mission.in_progress = false;
        mission.available = false;
        return;
    }
    mission.completed = false;
    // A failed mission gets neither flag, and a status that matches none of the known words also
    // leaves both false.
    mission.available = status == MissionSave::Available;
    mission.in_progress = status == MissionSave::Active;
    if (mission.in_progress) {
        GameState::activeMissions.Insert(&mission);
        if (mission.superMission)
            DependencyNode::SetAcquired(DependencyNode::Type::MISSION, mission.superMission->title);
    }
    if (status.find("FailedUntil") != std::string::npos) {
        const size_t stamp = std::string_view(MissionSave::FailedUntil).size();
        // The prefix is 12 characters long with its trailing space, so "FailedUntil 500" yields
        // "500". Taking the smaller length keeps substr from throwing when the status is the
        // 11-letter word alone; the time is then empty and 0 is the default.
        const std::string_view time = std::string_view(status).substr(std::min(stamp, status.size()));
        mission.failedUntil = engine::DateTime::FromBinary(Utils::ParseLongWithDefault(time, 0));
    }
    context.missionsToConnectWithNPC.push_back(&mission);
    // Task progress has no entry of its own. It is derived from the item type's acquired count, so
    // those counts must be in place before this runs.
    for (const auto& task : mission.tasks)
        if (task->itemType) {
            task->spawnedCollectible = ItemController::FindItemByType(*task->itemType);
            task->found = task->itemType->num_acquired > 0;
        }
}

void ReadAdjustments(const SaveFile& load, const std::string& key, SuperMission& chain)
{
    StoryChainHooks* chains = Hook<StoryChainHooks>::Get();
    if (!chains)
        return;
    for (int k : load.PresentIndices(key + ".adjustments", key + ".adjust", "", 1)) {
        const std::vector<std::string> cities = Utils::Split(load.GetString(key + ".adjust" + std::to_string(k)), ':');
        // An entry that does not hold exactly two names, or names a city that is not found, is
        // skipped while the remaining ones are still read.
        City* from = cities.size() == 2 ? CityController::FindCityByName(Utils::Trim(cities[0])) : nullptr;
        City* to = cities.size() == 2 ? CityController::FindCityByName(Utils::Trim(cities[1])) : nullptr;
        if (!from || !to)
            continue;
        // A city moves once per chain. The list is fetched anew on each turn so that earlier
        // entries count: with Paris already moved to Rome, a second Paris:Rome changes nothing,
        // while Paris:Oslo is logged and the first move stays.
        const auto adjustments = chains->Adjustments(chain);
        const auto known = std::find_if(adjustments.begin(), adjustments.end(), [from](const auto& a) { return a.first == from; });
        if (known == adjustments.end())
            chains->AdjustCity(chain, *from, *to);
        else if (known->second != to)
            engine::Log::Error("Adjustment anomaly in mission " + chain.title + ". City " + from->Name() + " has two different adjustments");
    }
}

// The connections a save holds as generated are the ones mission scripts make.
bool CanBeGenerated(const City& a, const City& b)
{
    // Direction does not matter, so a script that names the two cities the other way round matches
    // as well. A name without a city gives null, which never equals the address of a or b.
    const auto joins = [&a, &b](const Act& action) {
        if (action.type != Act::Type::CREATE_CONNECTION || action.listParams.size() < 2)
            return false;
        const City* from = CityController::FindCityByName(action.listParams[0]);
        const City* to = CityController::FindCityByName(action.listParams[1]);
        return (from == &a && to == &b) || (from == &b && to == &a);
    };
    // A mission need not have all five scripts, hence the null test before the actions are
    // searched. The first matching action ends the search.
    for (const auto& mission : MissionController::missions)
        for (const ActionSequence* sequence : {mission->actionsOnApproach.get(), mission->actionsOnAccept.get(),
                 mission->actionsOnDecline.get(), mission->actionsOnComplete.get(), mission->actionsOnClick.get()})
            if (sequence && std::any_of(sequence->actions.begin(), sequence->actions.end(), [&](const auto& act) { return joins(*act); }))
                return true;
    return false;
}

Mission* FirstMissionOf(const NPCInfo& info, const std::vector<Mission*>& missions)
{
    // List order decides when a character has several missions. Story missions are pushed before
    // taxi quests, so a story mission is taken first.
    const auto found = std::find_if(missions.begin(), missions.end(), [&info](const Mission* m) { return m->npcInfo == &info; });
    return found == missions.end() ? nullptr : *found;
}

void PutInLine(NPC& npc)
{
    auto& line = FollowController::listFollowers;
    engine::Vec3 facing {0, 0, 1};
    // The new character goes behind the last one: with two already in the line, the indices are 2
    // and 3. Both points are worked out before the line grows, or they would lie one place too far
    // back.
    const engine::Vec3 slot = FollowController::GetPositionInFollowerLine(int(line.size()), facing);
    const engine::Vec3 next = FollowController::GetPositionInFollowerLine(int(line.size()) + 1, facing);
    npc.AppearAt(slot, next);
    line.emplace_back(&npc);
}

void ParkAt(NPC& npc, City& city)
{
    engine::Node& node = npc.GetNode();
    node.SetPosition(city.geopos.GetWorldPos());
    // The half turn about the vertical axis makes the character face against the city's own
    // orientation.
    node.SetRotation(city.geopos.GetOrientationXZ() * engine::math::AngleAxis(180, engine::Vec3(0, 1, 0)));
    // Reads back the position set above, so it must come after it. A walk target left from before
    // the load would otherwise still point elsewhere.
    npc.walkTargetPos = node.Position();
    npc.isWalking = false;
    npc.current_city = &city;
    city.parkedNPCs.push_back(&npc);
}

} // namespace

void MissionSave::Register()
{
    WorldSaveReader::SetGeneratedLineCheck(&CanBeGenerated);
    GameState_Save::SetFamilyWriter(GameState_Save::Family::StoryMissions, &WriteStoryMissions);
    GameState_Save::SetFamilyWriter(GameState_Save::Family::GeneratedQuests, &WriteGeneratedQuests);
    GameState_Save::SetFamilyWriter(GameState_Save::Family::Characters, &WriteCharacters);
    // Both readers share one step to fix their order: ReadStoryMissions empties the active list,
    // so running it second would drop the taxi quests just inserted there.
    GameState_Load::SetStepReader(GameState_Load::Step::Missions, [](const SaveFile& load, GameState_Load::Context& context) {
        ReadStoryMissions(load, context);
        ReadGeneratedQuests(load, context);
    });
    GameState_Load::SetStepReader(GameState_Load::Step::Characters, &ReadCharacters);
    GameState_Load::SetStepReader(GameState_Load::Step::Reservations,
        [](const SaveFile&, GameState_Load::Context&) { SuperMission::RestoreReservations(); });
}

void MissionSave::WriteStoryMissions(SaveFile& store)
{
    // Grows only when an entry is written, so the keys run from 1 without gaps and the final value
    // is the count.
    int n = 0;
    for (const auto& chain : SuperMission::superMissions) {
        // A finished chain shrinks to one entry under its own title, and its missions and city
        // moves get none.
        if (IsChainCompleted(*chain)) {
            store.SetString(QuestKey(++n), Swap(chain->title, ',', ';') + "," + Superdone);
            continue;
        }
        for (const Mission* mission : chain->missions) {
            if (!mission->npcInfo) {
                Utils::LogError("Trying to save, but the mission name '" + mission->title + "' has an unknown npc.");
                continue;
            }
            if (!IsKept(*mission))
                continue;
            const std::string key = QuestKey(++n);
            store.SetString(key, Swap(mission->title, ',', ';') + "," + Status(*mission));
            // The moves belong to the chain but hang on the start mission's key, so they are saved
            // only when the start mission itself gets an entry.
            if (mission->IsStartMission())
                WriteAdjustments(store, key, *chain);
        }
    }
    store.SetInt("quest.count", n);
}

void MissionSave::WriteGeneratedQuests(SaveFile& store)
{
    int n = 0;
    for (const auto& mission : MissionController::missions) {
        const Mission& m = *mission;
        if (!m.IsGenerated() || !m.available || m.completed || !m.npcInfo || !m.pickupCity)
            continue;
        // A quest not yet under way has an empty destination, but its commas are still written. In
        // "name,Paris,,Available" the status therefore stays the fourth piece, where the reader
        // looks for it.
        const City* destination = m.IsActive() && !m.tasks.empty() ? m.tasks.front()->destinationCity : nullptr;
        store.SetString(TaxiKey(++n), m.npcInfo->name + "," + m.pickupCity->Name() + "," + (destination ? destination->Name() : "")
            + "," + (m.in_progress ? Active : Available));
    }
    store.SetInt("genquest.count", n);
}

void MissionSave::WriteCharacters(SaveFile& store)
{
    int n = 0;
    for (const auto& handle : NPCController::listNPCs) {
        const NPC* npc = handle.Get();
        // A character still about after its mission is done has nothing to restore: a done chain is one
        // entry, so no loaded mission would take it.
        if (!npc || !npc->IsActive() || !npc->currentMission || npc->currentMission->completed)
            continue;
        // A city wins over the follower line, and a character in neither gets an empty place. The
        // comma is written even then, since the reader rejects an entry with fewer than two
        // pieces.
        const std::string where = npc->current_city ? npc->current_city->Name() : npc->IsFollowing() ? Queue : "";
        const std::string name = npc->info ? npc->info->name : npc->Object().Name();
        store.SetString(NPCKey(++n), name + "," + where);
    }
    store.SetInt("npc.count", n);
}

void MissionSave::ReadStoryMissions(const SaveFile& load, GameState_Load::Context& context)
{
    ResetAll();
    for (int n : load.PresentIndices("quest.count", "quest", "", 1)) {
        const std::string key = QuestKey(n);
        const std::vector<std::string> pieces = Utils::Split(load.GetString(key), ',');
        if (pieces.size() < 2) {
            LogBadEntry(key);
            continue;
        }
        const std::string& title = pieces[0];
        const std::string& status = pieces[1];
        // The status decides what the title refers to: a chain for Superdone, a mission otherwise.
        // A chain title gets its commas back before the search, while the mission search takes the
        // title as saved and is told the replacement sign.
        if (status == Superdone) {
            const std::string chainTitle = Swap(title, ';', ',');
            SuperMission* chain = FindChain(chainTitle);
            if (!chain) {
                Utils::LogError("Unknown supermission '" + chainTitle + "' in savegame (key = " + key + ")");
                continue;
            }
            // These missions bypass Apply, so none of them enters the context or the active list.
            for (Mission* mission : chain->missions) {
                mission->completed = true;
                mission->available = false;
                mission->in_progress = false;
            }
            continue;
        }
        Mission* mission = MissionController::FindMissionByTitleWithoutComma(title, ";");
        if (!mission) {
            Utils::LogError("Unknown mission '" + title + "' in savegame (key = " + key + ")");
            continue;
        }
        Apply(*mission, status, context);
        if (mission->IsStartMission())
            ReadAdjustments(load, key, *mission->superMission);
    }
}

void MissionSave::ReadGeneratedQuests(const SaveFile& load, GameState_Load::Context& context)
{
    for (int n : load.PresentIndices("genquest.count", "genquest", "", 1)) {
        const std::vector<std::string> pieces = Utils::Split(load.GetString(TaxiKey(n)), ',');
        if (pieces.size() < 4)
            continue;
        NPCInfo* tourist = NPCController::FindNPCInfoByName(pieces[0]);
        City* pickup = CityController::FindCityByName(pieces[1]);
        // The destination counts only for an active quest. An available one is built with a null
        // destination, while an active one whose city is not found is dropped whole.
        const bool active = pieces[3] == Active;
        City* destination = active ? CityController::FindCityByName(pieces[2]) : nullptr;
        if (!tourist || !pickup || (active && !destination))
            continue;
        Mission* mission = GeneratedMission::CreateTaxiQuest(*tourist, *pickup, destination);
        mission->available = true;
        if (active) {
            mission->in_progress = true;
            GameState::activeMissions.Insert(mission);
        }
        context.missionsToConnectWithNPC.push_back(mission);
    }
}

void MissionSave::ReadCharacters(const SaveFile& load, GameState_Load::Context& context)
{
    // ParkAt appends to these lists, so without clearing them the characters parked before the
    // load would stay listed beside the restored ones.
    for (City* city : CityController::listCities)
        city->parkedNPCs.clear();
    for (const auto& handle : NPCController::listNPCs)
        if (NPC* npc = handle.Get()) {
            npc->current_city = nullptr;
            npc->currentMission = nullptr;
        }
    std::set<const NPC*> placed;
    int repeats = 0;
    for (int n : load.PresentIndices("npc.count", "npc", "", 1)) {
        const std::string key = NPCKey(n);
        const std::vector<std::string> pieces = Utils::Split(load.GetString(key), ',');
        if (pieces.size() < 2) {
            LogBadEntry(key);
            continue;
        }
        const std::string& name = pieces[0];
        NPCInfo* info = NPCController::FindNPCInfoByName(name);
        if (!info) {
            engine::Log::Error("Unknown npc '" + name + "' in savegame (key = " + key + ")");
            continue;
        }
        NPC* npc = NPCController::FindOrCreateNPCByInfo(*info);
        // The first entry for a character wins. It counts as placed even if no mission matches it
        // below, so a later repeat is dropped all the same, and only the first repeat of a load is
        // logged.
        if (npc && !placed.insert(npc).second) {
            if (repeats++ == 0)
                engine::Log::Warning("The save's '" + key + "' lists the character '" + name
                    + "' again; a character stands in one place, so repeats are dropped");
            continue;
        }
        // A null npc gives a null mission, so the one test below covers both, and the code after
        // it can use npc freely.
        Mission* mission = npc ? FirstMissionOf(*info, context.missionsToConnectWithNPC) : nullptr;
        if (!mission) {
            engine::Log::Error("GameState error: NPC '" + name + "' did not match any stored mission (key = " + key + ")");
            continue;
        }
        mission->npc = npc;
        npc->currentMission = mission;
        // Rejection and answered questions are not part of the entry, so they start afresh after a
        // load.
        npc->rejected = false;
        npc->numQuestionsAnswered = 0;
        npc->currentSpeed = engine::Vec3(0, 0, 0);
        // An empty place is a character that stood nowhere: it keeps its mission without a city.
        const std::string& where = pieces[1];
        if (where == Queue)
            PutInLine(*npc);
        else if (City* city = CityController::FindCityByName(where))
            ParkAt(*npc, *city);
        else if (!where.empty())
            engine::Log::Error("Unknown city '" + where + "' in savegame (key = " + key + ")");
        npc->SetAnimationState(CharacterController::State::DISABLED);
    }
}

} // namespace game
