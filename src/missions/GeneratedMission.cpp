/*
 * Builds the taxi quests: picks a tourist and a pickup city, keeps one reusable mission per
 * tourist, and fills in destination, fare and dialogue. Creation leaves a provisional fare and,
 * unless a destination is passed in, an open one; the approach then settles both, and needs the
 * mission's character to be active and standing in the pickup city by that time. The static
 * histories of recent cities and tourists are shared by the pickers, which skip what is in them,
 * and by creation and approach, which add to them. A picker that finds nothing fresh empties its
 * history.
 */
#include "missions/GeneratedMission.h"

#include "missions/Act.h"
#include "missions/ActionSequence.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/Route.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Localization.h"

#include <algorithm>
#include <initializer_list>

namespace game {

namespace {

// A route counts its connections first, then its length.
constexpr float KmPerStep = 1000;
// Caps only the lower bound of StepRange: 49 unlocked regions give exactly 10, and from 60 on the
// root would be 11 or more.
constexpr int MaxFewestSteps = 10;

int FareStartup()
{
    const GameSettings* settings = GameSettings::Instance();
    return settings ? settings->taxiFareStartup : 0;
}

int FarePerStep()
{
    const GameSettings* settings = GameSettings::Instance();
    return settings ? settings->taxiFarePerStep : 0;
}

// Counts up in whole numbers, so no rounding of a floating-point root can creep in: 8 gives 2, 9
// gives 3. Zero and negative input give 0.
int FloorSqrt(int x)
{
    int r = 0;
    while ((r + 1) * (r + 1) <= x)
        ++r;
    return r;
}

// Only a perfect square keeps its floor: 9 gives 3, while 8 gives 3 as well, from a floor of 2.
int CeilSqrt(int x)
{
    const int r = FloorSqrt(x);
    return r * r == x ? r : r + 1;
}

// "{0}", "{1}", ... replaced by the values in order.
std::string Format(std::string text, std::initializer_list<std::string> values)
{
    int index = 0;
    for (const std::string& value : values) {
        const std::string marker = "{" + std::to_string(index++) + "}";
        // The search resumes behind the inserted value, so a value that contains its own marker
        // cannot loop forever. Markers without a value stay in the text.
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
            text.replace(at, marker.size(), value);
    }
    return text;
}

bool IsAnonymous(const NPCInfo& info)
{
    const std::string_view prefix = GeneratedMission::AnonymousPrefix;
    // The length test goes first because substr would quietly return less for a shorter name. The
    // prefix ends in a space, so "TOURIST 7" is anonymous and "Tourists" is not.
    return info.name.size() >= prefix.size() && Utils::EqualsIgnoreCase(std::string_view(info.name).substr(0, prefix.size()), prefix);
}

std::string InGreen(const std::string& text)
{
    return std::string(GeneratedMission::Green) + text + std::string(GeneratedMission::EndColour);
}

bool CanPickUpIn(City& city, const Region& region)
{
    // The history check is what makes FindRandomCity's second attempt worthwhile: clearing
    // last_cities can make a city pass here that failed before.
    return city.region == &region && &city != GameState::currentCity && !city.GetCurrentOccupant()
        && !SuperMission::IsCityReserved(&city) && !GeneratedMission::last_cities.Contains(&city);
}

// Without an occupied city in an open region no walk finds one: the costly search is skipped.
bool AnyOccupiedOpenCity()
{
    return std::ranges::any_of(CityController::listCities, [](const City* c) { return c && c->GetCurrentOccupant() && !c->IsRegionLocked(); });
}

City* FarthestFreeCity(const Region& region)
{
    if (!AnyOccupiedOpenCity())
        return nullptr;
    City* best = nullptr;
    // Below every possible score, so even a route scored 0 is accepted.
    float bestScore = -1;
    for (City* city : CityController::listCities) {
        if (!city || !CanPickUpIn(*city, region))
            continue;
        City* nearest = city->GetNearestOccupiedCity(true);
        const Route* route = nearest ? city->GetShortestRouteTo(*nearest) : nullptr;
        if (!route)
            continue;
        // Three connections of 500 in total score 3500 and beat two of 1400 with 3400. A length
        // difference above 1000 outweighs one connection.
        const float score = route->GetDistance() + KmPerStep * float(route->GetNumSteps());
        // On equal scores the city that comes first in the list stays.
        if (score > bestScore) {
            best = city;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

Mission* GeneratedMission::CreateTaxiQuest(NPCInfo& npc_info, City& city0, City* city1)
{
    Mission* mission = nullptr;
    // The controller's list owns the mission, the tourist only points to it. Later trips reuse
    // that first entry instead of adding another.
    if (npc_info.missions.empty()) {
        mission = MissionController::missions.emplace_back(std::make_unique<Mission>()).get();
        npc_info.missions.push_back(mission);
    } else {
        mission = npc_info.missions.front();
        mission->ResetState();
    }
    mission->pickupCity = &city0;
    mission->npcInfo = &npc_info;
    mission->type = Mission::Type::TAXI_GENERATED;
    // Fare for a single connection, replaced in Approach once the real number of connections is
    // known.
    mission->moneyReward = FareStartup() + FarePerStep();
    mission->region = city0.region;
    if (mission->tasks.empty()) {
        auto task = std::make_unique<Task>();
        task->type = Task::Type::CITY;
        mission->tasks.push_back(std::move(task));
    } else {
        // A reused task still holds the last trip's destination.
        mission->tasks.front()->destinationCity = nullptr;
    }
    if (city1)
        SetDestination(*mission, *city1);
    last_cities.Insert(&city0);
    return mission;
}

City* GeneratedMission::FindRandomCity(const Region& region)
{
    City* found = FarthestFreeCity(region);
    // With an empty history a second search would repeat the first, so it runs only when clearing
    // can change the result.
    if (!found && !last_cities.Empty()) {
        last_cities.Clear();
        found = FarthestFreeCity(region);
    }
    return found;
}

NPCInfo* GeneratedMission::FindRandomNPC()
{
    possible_npcs.clear();
    reused_npcs.Clear();
    for (const auto& info : NPCController::listInfos) {
        if (info->type != NPCInfo::Type::TOURIST)
            continue;
        if (const NPC* walker = NPCController::FindOrCreateNPCByInfo(*info); walker && walker->IsActive())
            continue;
        if (!last_npcs.Contains(info.get())) {
            possible_npcs.push_back(info.get());
            // One fresh tourist is enough, so the draw at the end then has a single choice. It is
            // a real draw only among reused tourists.
            break;
        }
        reused_npcs.Insert(info.get());
    }
    if (possible_npcs.empty()) {
        possible_npcs.assign(reused_npcs.begin(), reused_npcs.end());
        if (possible_npcs.empty())
            return nullptr;
        last_npcs.Clear();
    }
    return possible_npcs[size_t(engine::Random::Range(0, int(possible_npcs.size())))];
}

// One region gives roots of 4 and 5, hence {2, 3}; ten give roots of 22 and 32, hence {4, 6}. The
// upper bound is kept above the lower one, so the range is never empty.
std::pair<int, int> GeneratedMission::StepRange(int unlocked_regions)
{
    const int fewest = std::clamp(FloorSqrt(2 * unlocked_regions + 2), 1, MaxFewestSteps);
    const int most = std::max(CeilSqrt(3 * unlocked_regions + 2), fewest + 1);
    return {fewest, most};
}

void GeneratedMission::Approach(Mission& mission)
{
    const NPC* walker = mission.npc.Get();
    if (!walker || !walker->IsActive()) {
        engine::Log::Error("Generated mission error: npc is null or not active");
        return;
    }
    City* pickup = mission.pickupCity;
    if (!pickup || walker->current_city != pickup) {
        engine::Log::Error("Generated mission error: npc is not standing in pickup-city");
        return;
    }
    const auto [fewest, most] = StepRange(RegionController::GetNumUnlockedRegions(true));
    // Any region will do, but only untagged cities. As a backup is accepted, the result can lie
    // outside the range.
    City* destination = Mission::FindSuitableCity(*pickup, fewest, most, nullptr, true, true);
    if (!destination) {
        engine::Log::Error("Generated mission in '" + pickup->Name() + "' error: could not find suitable dest city");
        return;
    }
    // FindSuitableCity does not look at this history; the entry keeps the destination from
    // becoming a pickup city soon. Both histories change only after a destination was found, so a
    // failed approach uses up nothing.
    last_cities.Insert(destination);
    if (mission.npcInfo)
        last_npcs.Insert(mission.npcInfo);
    // Counts the actual connections, as a backup city may be nearer or farther than asked. With a
    // startup of 50 and 20 per step, three connections pay 110.
    mission.moneyReward = FareStartup() + pickup->CountStepsTo(*destination) * FarePerStep();
    SetDestination(mission, *destination);
}

// SetDestination has already chosen this trip's accept text, so the flag first matters for the
// next dialogue written.
void GeneratedMission::Accept(Mission&) { hasShownRules = true; }

void GeneratedMission::SetDestination(Mission& mission, City& destination_city)
{
    if (mission.tasks.empty())
        mission.tasks.push_back(std::make_unique<Task>());
    Task& task = *mission.tasks.front();
    task.destinationCity = &destination_city;
    task.type = Task::Type::CITY;
    Act::currentMission = &mission;

    const NPCInfo* info = mission.npcInfo;
    const std::string who = !info || IsAnonymous(*info) ? InGreen("A tourist") : info->GetDecoratedName(Green, EndColour);
    const std::string where = InGreen(engine::Localization::Get(destination_city.Name()));
    const auto text = [](std::string_view key) { return engine::Localization::Get(key); };
    mission.actionsOnApproach = ActionSequence::Parse(Format(text("tourist_approach"), {who, where}), Act::Response::YES_CANCEL, 0);
    mission.actionsOnDecline = ActionSequence::Parse(text("tourist_decline"), Act::Response::OK, 1);
    // The flag is read when the dialogue is written, not when it is shown.
    mission.actionsOnAccept = hasShownRules
        ? ActionSequence::Parse(Format(text("tourist_accept_1"), {where}), Act::Response::OK, 2)
        : ActionSequence::Parse(Format(text("tourist_accept_2"), {where}), Act::Response::OK, 3);
    mission.actionsOnComplete = ActionSequence::Parse(Format(text("tourist_complete"), {where}), Act::Response::OK, 4);
}

// Tourists keep their missions; only the histories and the rules flag start afresh.
void GeneratedMission::Reset()
{
    last_cities.Clear();
    last_npcs.Clear();
    possible_npcs.clear();
    reused_npcs.Clear();
    hasShownRules = false;
}

} // namespace game
