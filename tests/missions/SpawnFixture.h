#pragma once

#include "ControllerFixture.h"
#include "RecordingChains.h"

#include "missions/ActionController.h"

#include "core/GameSettings.h"
#include "core/Hook.h"

#include "engine/scene/SceneObject.h"

#include <string>
#include <utility>
#include <vector>

// Missions on the bare globe with the controllers started and the chains' operations recorded.
class SpawnFixture : public ControllerFixture {
protected:
    SpawnFixture()
    {
        game::Hook<game::StoryChainHooks>::Set(&chains);
        Step();
    }
    ~SpawnFixture() override
    {
        runtime.reset();
        game::Hook<game::StoryChainHooks>::Reset();
    }

    // A chain of the game's list, its start mission first.
    static game::SuperMission& StoryChain(const std::string& title, std::initializer_list<game::Mission*> members)
    {
        auto chain = std::make_unique<game::SuperMission>();
        chain->title = title;
        game::Mission* previous = nullptr;
        for (game::Mission* m : members) {
            chain->missions.push_back(m);
            m->superMission = chain.get();
            m->prevMission = previous;
            if (previous)
                previous->nextMission = m;
            previous = m;
        }
        chain->startMission = chain->missions.front();
        game::SuperMission::superMissions.push_back(std::move(chain));
        return *game::SuperMission::superMissions.back();
    }

    // A mission of a new character ("<title> giver", commas dropped) whose walker stands nowhere yet
    // (the bare globe has no character models to make one from).
    game::Mission& Offer(const std::string& title, game::City* pickup)
    {
        std::string giver = title + " giver";
        std::erase(giver, ',');
        game::Mission& mission = AddMission(title, &Character(giver), pickup);
        Walker(*mission.npcInfo, nullptr);
        return mission;
    }

    static game::Task& AddTask(game::Mission& mission, game::City* spawn, game::ItemType* type)
    {
        auto task = std::make_unique<game::Task>();
        task->type = type ? game::Task::Type::ITEM : game::Task::Type::CITY;
        task->spawnCity = spawn;
        task->itemType = type;
        mission.tasks.push_back(std::move(task));
        return *mission.tasks.back();
    }

    RecordingChains chains;
};
