/*
 * Builds the pieces of story chains and taxi quests for tests: cities joined by lines, missions
 * with their walkers, tasks, and chains that link missions in the order given. Offer and AddTask
 * shape a mission, and StoryChain then ties finished missions together and calls InitAdjustables
 * as its last step. Regions and chains go into static lists of the game, and the chains hold plain
 * pointers to missions owned elsewhere.
 */
#pragma once

#include "ControllerFixture.h"

#include "missions/ActionController.h"
#include "missions/GeneratedMission.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "world/RegionController.h"

#include "core/GameSettings.h"

#include "engine/animation/Animator.h"
#include "engine/scene/SceneObject.h"

#include <string>

// Story chains and taxi quests with the real chain operations: the controller started, the open region
// listed, fares of 50 and 25 a step.
class ChainFixture : public ControllerFixture {
protected:
    ChainFixture()
    {
        settings->taxiFareStartup = 50;
        settings->taxiFarePerStep = 25;
        game::RegionController::regions = {open};
        // The frame comes after the fares and the region list are set, so whatever starts in it
        // finds them.
        Step();
    }
    // The list is static and holds plain pointers, which would outlive the fixture's regions.
    ~ChainFixture() override { game::RegionController::regions.clear(); }

    // MakeRegion alone does not enter the region in the controller's list; this does both.
    game::Region& ListedRegion(const std::string& name, bool unlocked)
    {
        game::Region& region = MakeRegion(name, unlocked);
        game::RegionController::regions.push_back(&region);
        return region;
    }

    static game::Connection& Link(game::City& a, game::City& b, int km)
    {
        Connect(a, b);
        // Relies on Connect adding the new line at the end of the first city's list.
        game::Connection& line = *a.connections.back();
        line.km = km;
        return line;
    }

    // A chain's mission of a new character whose walker waits off the globe.
    game::Mission& Offer(const std::string& title, game::City* pickup, int level = 0)
    {
        // The character is named after the title, so different titles give different characters
        // and tests can work out the name: Ferry gives Ferry giver.
        game::Mission& mission = AddMission(title, &Character(title + " giver"), pickup);
        mission.unadjustedPickupCity = pickup;
        // A mission without a pickup city falls back to the open region.
        mission.region = pickup ? pickup->region : open;
        mission.level = level;
        mission.npc = &OffGlobe(*mission.npcInfo);
        return mission;
    }

    static game::Task& AddTask(game::Mission& mission, game::City* spawn, game::ItemType* type = nullptr, bool adjustable = false)
    {
        auto task = std::make_unique<game::Task>();
        // The item type decides the kind of task: with one it is an ITEM task, without one a CITY
        // task.
        task->type = type ? game::Task::Type::ITEM : game::Task::Type::CITY;
        task->spawnCity = spawn;
        task->unadjustedSpawnCity = spawn;
        task->itemType = type;
        task->adjustable = adjustable;
        mission.tasks.push_back(std::move(task));
        // The mission owns the task through a pointer, so this reference stays valid when more
        // tasks are added.
        return *mission.tasks.back();
    }

    static game::SuperMission& StoryChain(const std::string& title, std::initializer_list<game::Mission*> members)
    {
        auto chain = std::make_unique<game::SuperMission>();
        chain->title = title;
        game::Mission* previous = nullptr;
        for (game::Mission* m : members) {
            chain->missions.push_back(m);
            // The address stays right after the chain is moved into the static list, since only
            // the owning pointer moves.
            m->superMission = chain.get();
            m->prevMission = previous;
            if (previous)
                previous->nextMission = m;
            previous = m;
        }
        // Needs at least one member; front of an empty list is undefined.
        chain->startMission = chain->missions.front();
        game::SuperMission::superMissions.push_back(std::move(chain));
        game::SuperMission& made = *game::SuperMission::superMissions.back();
        // Called once the links and the start mission are in place.
        made.InitAdjustables();
        return made;
    }

    // A tourist whose walker waits off the globe.
    static game::NPCInfo& Tourist(const std::string& name)
    {
        game::NPCInfo& info = Character(name);
        info.type = game::NPCInfo::Type::TOURIST;
        OffGlobe(info);
        return info;
    }

    // A walker that appears, as a modelled one does, when it is put on the globe.
    static game::NPC& OffGlobe(game::NPCInfo& info)
    {
        // Without a city the walker belongs nowhere on the globe, and it is switched off once it
        // has its Animator.
        game::NPC& walker = Walker(info, nullptr);
        walker.anim = &walker.Object().AddComponent<engine::Animator>();
        walker.Object().SetActive(false);
        return walker;
    }

};
