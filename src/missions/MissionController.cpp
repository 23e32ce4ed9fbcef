#include "missions/MissionController.h"

#include "missions/ActionController.h"
#include "missions/Mission.h"
#include "missions/StoryChainHooks.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/City.h"
#include "world/GeoPos.h"

#include "globe/CameraController.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

Mission* MissionController::FindMissionByTitle(std::string_view title)
{
    for (const auto& mission : missions)
        if (Utils::EqualsIgnoreCase(mission->title, title))
            return mission.get();
    return nullptr;
}

std::string MissionController::GetTranslation(std::string_view key)
{
    const auto row = translation.find(key);
    if (row == translation.end()) {
        engine::Log::Error("Error: mission_translation has no entry for key = '" + std::string(key) + "'");
        return {};
    }
    const std::vector<std::string>& texts = row->second;
    if (texts.empty())
        return {};
    const size_t index = current_language_idx < 0 ? 0 : size_t(current_language_idx);
    return index < texts.size() ? texts[index] : texts.front();
}

namespace {

int CountActiveCharacters()
{
    return int(std::count_if(NPCController::listNPCs.begin(), NPCController::listNPCs.end(),
        [](const engine::Handle<NPC>& npc) { return npc.Get() && npc->IsActive(); }));
}

std::string ReplaceCommas(std::string_view text, std::string_view replacement)
{
    std::string out;
    for (const char c : text)
        if (c == ',')
            out += replacement;
        else
            out += c;
    return out;
}

} // namespace

void MissionController::SpawnNewMissionMaybe(bool auto_generate_to_fill)
{
    if (CountActiveCharacters() == 0 && GameState::stage <= GameState::Stage::EARLY_STAGE_2)
        GameState::stage = GameState::Stage(int(GameState::stage) + 1);
    SpawnDefaultMissionIfNotAlready();
    if (StoryChainHooks* chains = Hook<StoryChainHooks>::Get())
        chains->SpawnNewMissionsMaybe(auto_generate_to_fill);
}

Mission* MissionController::SpawnDefaultMissionIfNotAlready()
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings || settings->firstMissionOverride.empty())
        return nullptr;
    const std::string& title = settings->firstMissionOverride;
    Mission* mission = FindMissionByTitle(title);
    if (!mission) {
        engine::Log::Warning("Mission named '" + title + "' not found.");
        return nullptr;
    }
    if (mission->IsAvailable() || (mission->completed && !settings->showOverrideMissionAgain))
        return nullptr;
    if (!SpawnMission(*mission))
        return nullptr;
    engine::Log::Message("Mission named '" + title + "' added.");
    return mission;
}

// A mission whose character the catalogue does not know has no walker to put on the globe.
bool MissionController::SpawnMission(Mission& mission)
{
    if (!mission.pickupCity)
        return false;
    NPC* npc = mission.npc.Get();
    if (!npc && mission.npcInfo)
        npc = NPCController::FindOrCreateNPCByInfo(*mission.npcInfo);
    if (!npc) {
        engine::Log::Warning("Mission '" + mission.title + "' has no known character, so it is not spawned.");
        return false;
    }
    mission.npc = npc;
    NPCController::PlaceNPC(*npc, mission);
    mission.available = true;
    if (mission.IsStartMission())
        if (StoryChainHooks* chains = Hook<StoryChainHooks>::Get())
            chains->ReserveForStartMission(*mission.superMission);
    if (mission.autostart)
        StartInBackground(mission);
    return true;
}

void MissionController::StartMission(Mission& mission)
{
    if (mission.in_progress) {
        engine::Log::Error("You should know that the mission '" + mission.title
            + "' is asked to start while already in progress. Maybe you have an unnecessary <ACCEPT>?");
        return;
    }
    StartInBackground(mission);
    if (!ActionController::currentActionSequence)
        mission.OnAccept();
}

void MissionController::ContinueMission(Mission& mission) { StartInBackground(mission); }

void MissionController::CompleteMissionNow(Mission& mission)
{
    if (!instance) {
        engine::Log::Warning("MissionController: no instance to complete '" + mission.title + "' on");
        return;
    }
    instance->StartSequence(Sequence_CompleteMission(&mission));
}

Mission* MissionController::FindMissionByTitleWithoutComma(std::string_view title, std::string_view comma_replacement)
{
    for (const auto& mission : missions)
        if (ReplaceCommas(mission->title, comma_replacement) == title)
            return mission.get();
    return nullptr;
}

void MissionController::OnBegin() { instance = this; }

void MissionController::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void MissionController::StartInBackground(Mission& mission)
{
    if (!instance) {
        engine::Log::Warning("MissionController: no instance to start '" + mission.title + "' on");
        return;
    }
    instance->StartSequence(Sequence_StartMissionInBackground(&mission));
}

engine::Sequence MissionController::Sequence_StartMissionInBackground(Mission* mission)
{
    if (mission->in_progress)
        co_return;
    GameState::activeMissions.Insert(mission);
    mission->in_progress = true;
    CreateTaskItems(*mission);
    if (!mission->tasks.empty()) {
        PutTasksOnGlobe(*mission);
        co_await engine::wait::Seconds {CameraController::CenterCameraOnPlayer()};
    }
    NPC* npc = mission->npc.Get();
    if (!npc)
        co_return;
    if (mission->stationary) {
        npc->Idle();
        co_return;
    }
    npc->WalkToPlayerQueue();
    mission->in_progress = true;
    while ((npc = mission->npc.Get()) && npc->isWalking)
        co_await engine::wait::NextFrame {};
    if (npc)
        npc->Idle();
}

engine::Sequence MissionController::Sequence_CompleteMission(Mission* mission)
{
    const NPC* npc = mission->npc.Get();
    if (const City* city = npc ? npc->current_city : nullptr)
        co_await engine::wait::Seconds {CameraController::StartDefaultGeoPosLerp(city->geopos)};
    mission->CompleteInstantly();
    SpawnNewMissionMaybe(true);
}

void MissionController::CreateTaskItems(Mission& mission)
{
    for (const auto& task : mission.tasks)
        if (task->spawnCity && !task->subMission && task->itemType && !task->nospawn)
            task->spawnedCollectible = ItemController::CreateItem(*task->itemType, *task->spawnCity, Item::heightAboveGroundOnSpot);
}

// A spawned character of a subtask would need the group mission it belongs to, which nothing records.
void MissionController::PutTasksOnGlobe(Mission& mission)
{
    for (const auto& task : mission.tasks) {
        if ((!task->spawnCity && !task->subMission) || task->nospawn)
            continue;
        if (City* city = task->spawnCity; city && city->collectible && city->collectible != task->spawnedCollectible.Get()) {
            engine::Log::Warning("OVERLAP! City '" + city->Name() + "' is already occupied by another object.");
            city->parkedNPCs.clear();
        }
        if (task->subMission)
            SpawnMission(*task->subMission);
        else if (auto* item = dynamic_cast<Item*>(task->spawnedCollectible.Get()))
            item->Popup();
        else if (const Collectible* walker = task->spawnedCollectible.Get())
            engine::Log::Error("No active group mission found for character '" + walker->Name() + "'");
    }
}

void MissionController::Reset()
{
    missions.clear();
    translation.clear();
    current_language_idx = 0;
    instance = nullptr;
}

} // namespace game
