/*
 * Sets up a small world for tests of the progression graph. The Add functions write into the
 * game's static catalogues and the scene and return references for a test to finish by hand; the
 * destructor empties them again. Parts are made before what refers to them: regions before cities,
 * characters and cities before missions, missions before their chain. Items, characters and
 * souvenirs belong to their catalogues, missions to the fixture.
 */
#pragma once

#include "TestRuntime.h"

#include "missions/Act.h"
#include "missions/ActionSequence.h"
#include "missions/DependencyGraph.h"
#include "missions/DependencyNode.h"
#include "missions/Mission.h"
#include "missions/MissionComponents.h"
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

#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A small world for the progression graph: regions with their locks, cities, the catalogues' items,
// characters and souvenirs, and story chains of hand-made missions.
class GraphFixture : public TestRuntime {
protected:
    using Type = game::DependencyNode::Type;
    using Category = game::Objective::Category;

    GraphFixture()
    {
        game::RegisterCharacterComponents();
        game::RegisterMissionComponents();
    }

    // The scene goes first, while the catalogues its components may point into still exist.
    // missions is a member and is destroyed after this body, so the chains that hold plain
    // pointers to its elements are gone by then.
    ~GraphFixture() override
    {
        runtime.reset();
        game::DependencyNode::Reset();
        game::SuperMission::Reset();
        game::RegionController::regions.clear();
        game::ItemController::Reset();
        game::NPCController::Reset();
        game::WonderController::Reset();
        game::CoreHooks::Reset();
    }

    // A region gets a lock panel even without conditions, and an empty lock leaves it open. A pair
    // such as ITEM_ACQUIRED and "Compass" becomes one objective row under the panel.
    game::Region& AddRegion(const std::string& name, const std::vector<std::pair<Category, std::string>>& lock = {})
    {
        auto& object = engine::SceneObject::Create(name);
        auto& region = object.AddComponent<game::Region>();
        auto& panel = engine::SceneObject::Create("Lock", &object.GetNode()).AddComponent<game::RegionLock>();
        panel.region = &region;
        for (const auto& [category, param] : lock) {
            auto& row = engine::SceneObject::Create("Objective", &panel.Object().GetNode()).AddComponent<game::Objective>();
            row.category = category;
            row.param1 = param;
            panel.objectives.emplace_back(&row);
        }
        region.regionLock = &panel;
        // A plain pointer: the scene owns the region, so the list has to be cleared along with the
        // scene.
        game::RegionController::regions.push_back(&region);
        return region;
    }

    static game::City& AddCity(const std::string& name, game::Region& region)
    {
        auto& object = engine::SceneObject::Create(name);
        object.SetActive(false);
        auto& city = object.AddComponent<game::City>();
        city.region = &region;
        return city;
    }

    static game::ItemType& AddItem(const std::string& name, bool piece = false)
    {
        // Held through a unique_ptr, so the returned reference stays valid while the catalogue
        // grows, until the entry is removed.
        auto& type = *game::ItemController::itemTypes.emplace_back(std::make_unique<game::ItemType>());
        type.name = name;
        type.isWonderPiece = piece;
        return type;
    }

    static game::NPCInfo& AddCharacter(const std::string& name)
    {
        auto& info = *game::NPCController::listInfos.emplace_back(std::make_unique<game::NPCInfo>());
        info.name = name;
        return info;
    }

    // With its three pieces "<name> 1" to "<name> 3".
    static game::WonderInfo& AddSouvenir(const std::string& name)
    {
        auto& info = *game::WonderController::listWonderInfo.emplace_back(std::make_unique<game::WonderInfo>());
        info.name = name;
        for (int n = 1; n <= game::WonderInfo::NumParts; ++n)
            AddItem(name + " " + std::to_string(n), true);
        return info;
    }

    // Starts without tasks, rewards or a chain; the test adds those. It isn't static because the
    // mission is stored in the fixture.
    game::Mission& AddMission(const std::string& title, game::NPCInfo* character, game::City* pickup)
    {
        auto& mission = *missions.emplace_back(std::make_unique<game::Mission>());
        mission.title = title;
        mission.npcInfo = character;
        mission.pickupCity = pickup;
        return mission;
    }

    // The chain of every mission given, the first one its start.
    static game::SuperMission& AddChain(const std::string& title, const std::vector<game::Mission*>& members)
    {
        auto& chain = *game::SuperMission::superMissions.emplace_back(std::make_unique<game::SuperMission>());
        chain.title = title;
        // Null for a chain without missions.
        chain.startMission = members.empty() ? nullptr : members.front();
        chain.missions = members;
        // A mission points back to one chain: given to a second one, it points to the later chain
        // while both lists hold it.
        for (game::Mission* m : members)
            m->superMission = &chain;
        return chain;
    }

    static game::Task& AddTask(game::Mission& mission, game::Task::Type type)
    {
        auto& task = *mission.tasks.emplace_back(std::make_unique<game::Task>());
        task.type = type;
        return task;
    }

    static std::unique_ptr<game::ActionSequence> Script(const std::vector<std::pair<game::Act::Type, std::string>>& acts)
    {
        auto seq = std::make_unique<game::ActionSequence>(nullptr);
        for (const auto& [type, param] : acts) {
            auto& act = *seq->actions.emplace_back(std::make_unique<game::Act>());
            act.type = type;
            // Three parameters are set, with the given one first.
            act.listParams = {param, "", ""};
        }
        return seq;
    }

    // A viewer with its roots, a hidden box template of a label and a picture, and a hidden line image.
    static game::DependencyGraph& AddViewer()
    {
        // The hidden templates hang from the viewer, not from the two roots, so the roots' child
        // counts cover just the boxes and lines that were drawn. The templates are inactive, so a
        // copy has to be switched on to show.
        auto& object = engine::SceneObject::Create("Viewer");
        auto& viewer = object.AddComponent<game::DependencyGraph>();
        auto& box = engine::SceneObject::Create("Box", &object.GetNode());
        engine::SceneObject::Create("Name", &box.GetNode()).AddComponent<engine::Label>();
        engine::SceneObject::Create("Picture", &box.GetNode()).AddComponent<engine::UiTexture>();
        box.SetActive(false);
        auto& line = engine::SceneObject::Create("Line", &object.GetNode());
        line.AddComponent<engine::UiTexture>();
        line.SetActive(false);
        viewer.pivotNodeOrig = &box;
        viewer.pivotRoot = &engine::SceneObject::Create("Boxes", &object.GetNode());
        viewer.imgLineOrig = &line;
        viewer.pivotLineRoot = &engine::SceneObject::Create("Lines", &object.GetNode());
        return viewer;
    }

    // Whether the walk reached the node; false when there is none.
    static bool Reached(Type type, std::string_view name)
    {
        // Reads steps, so the walk has to run first. A missing node also records a failure but
        // doesn't stop the test.
        const game::DependencyNode* node = game::DependencyNode::FindNode(type, name);
        EXPECT_NE(node, nullptr) << name;
        return node && node->steps != game::DependencyNode::Unreached;
    }

    // Owns what AddMission returns. Chains hold plain pointers to these missions, so they must
    // live until the chains are reset.
    std::vector<std::unique_ptr<game::Mission>> missions;
};
