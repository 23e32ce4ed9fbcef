#pragma once

#include "ShippedGame.h"

#include "missions/Mission.h"
#include "missions/Task.h"

#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/SpeechBubble.h"
#include "world/City.h"

#include "engine/base/WallClock.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// A save past the tutorial, as the play tests start from, loaded as the title page's "continue" does.
inline bool LoadPastTutorial()
{
    using game::GameState;
    GameState::Init();
    game::GameState_Reset::ResetGameState(0);
    GameState::stage = GameState::Stage::EARLY_STAGE_1;
    GameState::AcquireTag("USA1");
    GameState::SetAvatar(game::NPCController::FindNPCInfoByName("Explorer"));
    GameState::SetStars(6);
    GameState::SetMoney(2000);
    GameState::tokenRegenTime = engine::WallClock::Now();
    GameState::SaveGameState();
    return GameState::LoadGameState(0);
}

// Characters around the current city, each on an active fetch mission with two items to show, so every
// one of them keeps its short-info thought open.
inline std::vector<std::unique_ptr<game::Mission>> MakeThinkers(int thinkers)
{
    using game::GameState;
    std::vector<std::unique_ptr<game::Mission>> missions;
    const game::City& city = *GameState::currentCity;
    for (int i = 0; i < thinkers; ++i) {
        auto mission = std::make_unique<game::Mission>();
        mission->title = "Errand " + std::to_string(i);
        mission->type = game::Mission::Type::FETCH;
        for (int t = 0; t < 2; ++t) {
            auto task = std::make_unique<game::Task>();
            task->type = game::Task::Type::ITEM;
            task->itemType = game::ItemController::itemTypes[size_t(i + t) % game::ItemController::itemTypes.size()].get();
            mission->tasks.push_back(std::move(task));
        }
        auto& npc = engine::SceneObject::Create("Thinker" + std::to_string(i)).AddComponent<game::NPC>();
        npc.info = game::NPCController::listInfos.front().get();
        npc.currentMission = mission.get();
        const float angle = float(i) / float(thinkers) * 6.2832f;
        const game::GeoPos at(city.geopos.lattitude + 3 * std::sin(angle), city.geopos.longitude + 3 * std::cos(angle));
        npc.GetNode().SetPosition(at.GetWorldPos());
        mission->npc = &npc;
        GameState::activeMissions.Insert(mission.get());
        missions.push_back(std::move(mission));
    }
    return missions;
}

inline int OpenThoughts()
{
    int open = 0;
    for (game::Mission* mission : game::GameState::activeMissions)
        if (const game::NPC* npc = mission->npc.Get(); npc && npc->thought && npc->thought->IsOpen())
            ++open;
    return open;
}

// From the title page through the globe's entry to the board at the saved city.
inline bool EnterBoard(ShippedWorld& world)
{
    game::Menu::SetState(game::Menu::State::SpinningTheGlobe);
    for (int frame = 0; frame < 1200 && !game::Menu::IsState(game::Menu::State::Overview_Travel); ++frame)
        world.Step();
    return game::Menu::IsState(game::Menu::State::Overview_Travel);
}
