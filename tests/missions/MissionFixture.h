/*
 * Builds the small world the mission tests run in: regions, cities, connections, characters,
 * walkers, missions and chains. The helpers for cities, characters, walkers and missions also
 * enter what they make in the controllers' static lists, which outlive a case, so the constructor
 * and the destructor both reset the mission controller. They hand back references, and a case
 * wires the results together: a character first, then a mission that names it, then a walker that
 * carries both.
 */
#pragma once

#include "characters/ItemFixture.h"

#include "missions/Mission.h"
#include "missions/MissionComponents.h"
#include "missions/MissionController.h"
#include "missions/SuperMission.h"

#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/Connection.h"
#include "world/Region.h"

#include "core/GameState.h"

#include <deque>
#include <memory>
#include <string>

// Missions on the items' bare globe: Harbour (the player's city) and Fort in one open region, the
// model's faces filled, characters made bare (no template) and parked where a case puts them.
class MissionFixture : public ItemFixture {
protected:
    MissionFixture()
    {
        game::MissionController::Reset();
        game::RegisterMissionComponents();
        open = &MakeRegion("Open", true);
        here->region = open;
        there->region = open;
    }
    ~MissionFixture() override { game::MissionController::Reset(); }

    game::Region& MakeRegion(const std::string& name, bool unlocked)
    {
        auto& region = engine::SceneObject::Create(name).AddComponent<game::Region>();
        region.unlocked = unlocked;
        return region;
    }

    game::City& AddCity(const std::string& name, game::Region* region)
    {
        auto& city = engine::SceneObject::Create(name).AddComponent<game::City>();
        // The second coordinate grows by 5 with the number of listed cities, so cities added one
        // after another don't coincide: with two listed, the next one gets 10.
        city.geopos = game::GeoPos(0, float(game::CityController::listCities.size()) * 5);
        city.region = region;
        game::CityController::listCities.push_back(&city);
        return city;
    }

    static void Connect(game::City& a, game::City& b)
    {
        auto& line = engine::SceneObject::Create("Line").AddComponent<game::Connection>();
        line.city1 = &a;
        line.city2 = &b;
        // The line goes into both cities' lists, so it can be reached from either end.
        a.connections.push_back(&line);
        b.connections.push_back(&line);
    }

    static game::NPCInfo& Character(const std::string& name)
    {
        auto info = std::make_unique<game::NPCInfo>();
        info->name = name;
        game::NPCController::listInfos.push_back(std::move(info));
        // The info lives on the heap, so the reference stays good when the list grows and moves
        // its pointers.
        return *game::NPCController::listInfos.back();
    }

    // A walker of the character, standing at city (none: nowhere), carrying the mission.
    static game::NPC& Walker(game::NPCInfo& info, game::City* city, game::Mission* mission = nullptr)
    {
        auto& npc = engine::SceneObject::Create(info.name).AddComponent<game::NPC>();
        npc.info = &info;
        npc.current_city = city;
        npc.currentMission = mission;
        game::NPCController::listNPCs.emplace_back(&npc);
        // Walker and mission point at each other; a walker without a mission has nothing to link
        // back.
        if (mission)
            mission->npc = &npc;
        return npc;
    }

    static game::Mission& AddMission(const std::string& title, game::NPCInfo* info = nullptr, game::City* pickup = nullptr)
    {
        auto mission = std::make_unique<game::Mission>();
        mission->title = title;
        mission->npcInfo = info;
        mission->pickupCity = pickup;
        game::MissionController::missions.push_back(std::move(mission));
        return *game::MissionController::missions.back();
    }

    // The members must not be empty, because the first one becomes the start mission.
    game::SuperMission& Chain(std::initializer_list<game::Mission*> members)
    {
        auto& chain = chains.emplace_back();
        for (game::Mission* m : members) {
            chain.missions.push_back(m);
            m->superMission = &chain;
        }
        chain.startMission = chain.missions.front();
        return chain;
    }

    static void Follow(game::Collectible& walker) { game::FollowController::listFollowers.emplace_back(&walker); }

    game::Region* open = nullptr;
    // The missions keep plain pointers to their chain, and a deque leaves its elements in place
    // when more are added at the end.
    std::deque<game::SuperMission> chains;
};
