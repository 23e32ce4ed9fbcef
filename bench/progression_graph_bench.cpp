/*
 * Times the building and walking of the mission dependency graph over a generated game. Content
 * fills the static catalogues with regions, items, characters and chains of missions, wired so
 * that the whole game can be completed from the first region. The benchmark builds Content once,
 * then clears and recomputes the graph in each pass. Afterwards it checks that the End node was
 * reached. Content's destructor empties the catalogues again.
 */
#include "missions/Act.h"
#include "missions/ActionSequence.h"
#include "missions/DependencyNode.h"
#include "missions/Mission.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "characters/CharacterComponents.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/Objective.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/CoreHooks.h"

#include "engine/EngineSystems.h"
#include "engine/base/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace game;

constexpr int Regions = 25;
constexpr int CitiesPerRegion = 4;
constexpr int Items = 500;
constexpr int Souvenirs = 60;
constexpr int Chains = 400;
constexpr int MissionsPerChain = 5;
constexpr int ActionsPerMission = 5;

// 25 regions, each but the first opened by a key that a chain of the region before hands out; 400 chains
// of five missions with tasks, rewards, prerequisites and five actions each.
struct Content {
    // Held by pointer so that the destructor can end the scene before it clears the catalogues.
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
    // Grouped by region in blocks of CitiesPerRegion, which CityOf relies on.
    std::vector<City*> cities;
    // Owns the missions; the chains and nextMission hold plain pointers into it. As a member it is
    // destroyed after the destructor's body, so the missions outlive the resets there.
    std::vector<std::unique_ptr<Mission>> missions;

    // The order matters, because AddChain finds everything by index. Item types lie as 25 keys at
    // 0 to 24, 500 plain items at 25 to 524, and the souvenir pieces from 525 on. Cities and
    // characters must exist before the chains that point to them.
    Content()
    {
        engine::Log::SetQuiet(true);
        engine::EngineSystems::Install();
        RegisterCharacterComponents();
        for (int r = 0; r < Regions; ++r)
            AddRegion(r);
        for (int i = 0; i < Regions; ++i)
            AddItem("Key " + std::to_string(i), false);
        for (int i = 0; i < Items; ++i)
            AddItem("Item " + std::to_string(i), false);
        for (int s = 0; s < Souvenirs; ++s) {
            auto& info = *WonderController::listWonderInfo.emplace_back(std::make_unique<WonderInfo>());
            info.name = "Souvenir " + std::to_string(s);
            for (int n = 1; n <= WonderInfo::NumParts; ++n)
                AddItem(info.name + " " + std::to_string(n), true);
        }
        for (int c = 0; c < Chains; ++c) {
            auto& info = *NPCController::listInfos.emplace_back(std::make_unique<NPCInfo>());
            info.name = "Character " + std::to_string(c);
        }
        for (int c = 0; c < Chains; ++c)
            AddChain(c);
    }

    ~Content()
    {
        runtime.reset();
        DependencyNode::Reset();
        SuperMission::Reset();
        RegionController::regions.clear();
        ItemController::Reset();
        NPCController::Reset();
        WonderController::Reset();
        CoreHooks::Reset();
        engine::EngineSystems::Reset();
    }

    void AddRegion(int r)
    {
        auto& object = engine::SceneObject::Create(r == 0 ? std::string("USA") : "Region " + std::to_string(r));
        auto& region = object.AddComponent<Region>();
        auto& lock = engine::SceneObject::Create("Lock", &object.GetNode()).AddComponent<RegionLock>();
        // The first region gets a lock without objectives; region r asks for the item named "Key
        // r".
        if (r > 0) {
            auto& row = engine::SceneObject::Create("Objective", &lock.Object().GetNode()).AddComponent<Objective>();
            row.category = Objective::Category::ITEM_ACQUIRED;
            row.param1 = "Key " + std::to_string(r);
            lock.objectives.emplace_back(&row);
        }
        region.regionLock = &lock;
        RegionController::regions.push_back(&region);
        for (int i = 0; i < CitiesPerRegion; ++i) {
            auto& cityObject = engine::SceneObject::Create("City " + std::to_string(r) + "." + std::to_string(i));
            // Made inactive before the City is added, so the component never joins an active
            // object.
            cityObject.SetActive(false);
            auto& city = cityObject.AddComponent<City>();
            city.region = &region;
            cities.push_back(&city);
        }
    }

    static void AddItem(const std::string& name, bool piece)
    {
        auto& type = *ItemController::itemTypes.emplace_back(std::make_unique<ItemType>());
        type.name = name;
        type.isWonderPiece = piece;
    }

    // The city index wraps within its region: CityOf(3, 6) is cities[3 * 4 + 2], which is number
    // 14.
    City* CityOf(int region, int i) const { return cities[size_t(region * CitiesPerRegion + i % CitiesPerRegion)]; }

    void AddChain(int c)
    {
        auto& chain = *SuperMission::superMissions.emplace_back(std::make_unique<SuperMission>());
        chain.title = "Chain " + std::to_string(c);
        const int region = c % Regions;
        Mission* previous = nullptr;
        for (int m = 0; m < MissionsPerChain; ++m) {
            // A running number over all missions: chain 2, mission 3 gives 13. It spreads items
            // and cities by remainder.
            const int k = c * MissionsPerChain + m;
            auto& mission = *missions.emplace_back(std::make_unique<Mission>());
            mission.title = chain.title + "." + std::to_string(m);
            mission.superMission = &chain;
            mission.npcInfo = NPCController::listInfos[size_t(c)].get();
            mission.pickupCity = m == 0 ? CityOf(region, c) : nullptr;
            auto& fetch = *mission.tasks.emplace_back(std::make_unique<Task>());
            fetch.type = Task::Type::ITEM;
            // Skips the keys: for k = 13 the index is 25 + 13 = 38, which is "Item 13". With 2,000
            // missions and 500 items, four missions share each item.
            fetch.itemType = ItemController::itemTypes[size_t(Regions + k % Items)].get();
            // The offsets 1 and 2 keep the item's city and the city to visit apart, even where the
            // index wraps.
            fetch.spawnCity = CityOf(region, k + 1);
            auto& visit = *mission.tasks.emplace_back(std::make_unique<Task>());
            visit.type = Task::Type::CITY;
            visit.destinationCity = CityOf(region, k + 2);
            // Starts beyond the keys and plain items: k = 200 gives 525 + 20 = 545. The index
            // stays in range as long as NumParts is at least 3.
            mission.rewardItem = ItemController::itemTypes[size_t(Regions + Items + k % (Souvenirs * 3))].get();
            mission.tagReward = "tag " + std::to_string(c);
            // Ties the chains into one line: chain 5 opens with "tag 4", which each mission of
            // chain 4 carries as its reward.
            if (c > 0 && m == 0) {
                Mission::Prerequisite after;
                after.tag = "tag " + std::to_string(c - 1);
                mission.prerequisites.push_back(after);
            }
            // The last mission of chains 0 to 23 gives a key in place of the souvenir piece. Chain
            // 3 plays in region 3 and hands out "Key 4", which opens region 4. Without this the
            // later regions would stay locked and the End check would fail.
            if (m == MissionsPerChain - 1 && c + 1 < Regions)
                mission.rewardItem = ItemController::itemTypes[size_t(c + 1)].get();
            mission.actionsOnComplete = Script(k);
            if (previous)
                previous->nextMission = &mission;
            else
                chain.startMission = &mission;
            chain.missions.push_back(&mission);
            previous = &mission;
        }
    }

    // Builds five acts, of which the third spawns an item and the others speak. The step of 7
    // shares no factor with 500, so 500 missions in a row name every plain item once; mission 100
    // spawns "Item 200".
    static std::unique_ptr<ActionSequence> Script(int k)
    {
        auto seq = std::make_unique<ActionSequence>(nullptr);
        for (int a = 0; a < ActionsPerMission; ++a) {
            auto& act = *seq->actions.emplace_back(std::make_unique<Act>());
            act.type = a == 2 ? Act::Type::SPAWN_ITEM : Act::Type::SAY;
            act.listParams = {a == 2 ? "Item " + std::to_string((k * 7) % Items) : "Character", "a line", ""};
        }
        return seq;
    }
};

// The first load of a run: the graph built, its depths, sort and walk, the results into the catalogues.
void BM_GraphBuiltAndWalked(benchmark::State& state)
{
    Content content;
    for (auto _ : state) {
        // Clears the graph first, so no pass starts from the nodes of the one before.
        DependencyNode::Reset();
        DependencyNode::ResetAllAcquisitions();
    }
    // Checked after the loop, outside the timing. A graph without a reachable End would make the
    // measured time meaningless.
    if (!DependencyNode::FindNode(DependencyNode::Type::END, "End") ||
        DependencyNode::FindNode(DependencyNode::Type::END, "End")->steps == DependencyNode::Unreached)
        state.SkipWithError("the generated game cannot be completed");
    state.counters["nodes"] = double(DependencyNode::all_nodes.size());
}
BENCHMARK(BM_GraphBuiltAndWalked)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
