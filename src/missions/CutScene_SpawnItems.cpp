/*
 * Makes the items and sub-missions of a mission's tasks appear one by one, flying the camera to
 * those that are to be shown. Sequence_PopupItems creates the items first, takes a single height
 * for all flights from ZoomAltitude, and then clears each task's city before revealing what
 * belongs there. The items must exist before the loop, because Reveal only pops up what is already
 * made. If anything was shown, the camera finally returns to the city of the mission's character.
 */
#include "missions/CutScene_SpawnItems.h"

#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/Task.h"

#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/NPC.h"
#include "characters/NPCInfo.h"

#include "globe/CameraController.h"

#include "world/City.h"
#include "world/GeoPos.h"

#include "core/Utils.h"

#include <algorithm>

namespace game {

namespace {

constexpr float SettleSeconds = 0.1f;
constexpr float RevealGapSeconds = 0.5f;
constexpr float ZoomPerDistance = 0.4f;

const City* RevealPlace(const Task& task)
{
    if (task.spawnCity)
        return task.spawnCity;
    return task.subMission ? task.subMission->pickupCity : nullptr;
}

bool Pops(const Task& task) { return (task.spawnCity || task.subMission) && !task.nospawn; }

void CreateHiddenItems(Mission& m)
{
    for (const auto& task : m.tasks) {
        // Reset for every task, including those that get no item here, such as sub-missions and
        // tasks marked nospawn.
        task->found = false;
        if (task->spawnCity && !task->subMission && !task->nospawn && task->itemType)
            if (Item* item = ItemController::CreateItem(*task->itemType, *task->spawnCity, Item::heightAboveGroundOnSpot))
                task->spawnedCollectible = item;
    }
}

// Another character standing on the task's city is only reported; a parked one makes way.
void ClearCity(Task& task)
{
    City& city = *task.spawnCity;
    auto* standing = dynamic_cast<NPC*>(city.collectible);
    // The task's own object and tourists are not reported as an overlap.
    if (standing && city.collectible != task.spawnedCollectible.Get() && standing->info
        && standing->info->type != NPCInfo::Type::TOURIST)
        Utils::LogError("OVERLAP! City '" + city.Object().Name() + "' is already occupied by another object.");
    if (!city.parkedNPCs.empty() && city.parkedNPCs.front())
        city.parkedNPCs.front()->DisappearInAPoof(true, true);
    city.parkedNPCs.clear();
}

void Reveal(Task& task)
{
    if (task.subMission) {
        // The sub-mission is spawned first, so that the character read from it on the next line is
        // the spawned one.
        MissionController::SpawnMission(*task.subMission);
        task.spawnedCollectible = task.subMission->npc.Get();
    } else if (Item* item = task.GetItem()) {
        item->Popup();
    }
}

} // namespace

// The longest leg of the tour sets the height. Legs run from the camera to the first place and
// then from place to place: legs of 5 and 10 give 0.4 * 10 + 1 = 5, which is then held between
// MinZoom and MaxZoom.
float CutScene_SpawnItems::ZoomAltitude(const GeoPos& camera, const Mission& mission)
{
    GeoPos from = camera;
    float largest = 0;
    for (const auto& task : mission.tasks) {
        const City* place = task->revealPosition && !task->nospawn ? RevealPlace(*task) : nullptr;
        if (!place)
            continue;
        largest = std::max(largest, from.GetDistTo(place->geopos));
        from = place->geopos;
    }
    return std::clamp(ZoomPerDistance * largest + 1, MinZoom, MaxZoom);
}

engine::Sequence CutScene_SpawnItems::Sequence_PopupItems(Mission& mission)
{
    Mission* m = &mission;
    if (m->tasks.empty())
        co_return;
    CreateHiddenItems(*m);
    const bool reveals = std::ranges::any_of(m->tasks, [](const auto& t) { return t->revealPosition; });
    co_await engine::wait::Seconds {SettleSeconds};
    const GeoPos camera = CameraController::instance ? CameraController::instance->cameraGeoPos : GeoPos();
    const float zoom = ZoomAltitude(camera, *m);
    for (const auto& task : m->tasks) {
        if (!Pops(*task))
            continue;
        // A sub-mission without a spawn city has no place to fly to or clear; it only spawns.
        if (task->spawnCity) {
            // Waits out the flight, so the city is cleared and the item pops up with the camera
            // already there.
            if (task->revealPosition)
                co_await engine::wait::Seconds {CameraController::StartGeoPosLerp(
                    task->spawnCity->geopos.GetElevated(zoom), CameraController::Mode::EASE_INOUT2, 1)};
            ClearCity(*task);
        }
        Reveal(*task);
        if (task->revealPosition)
            co_await engine::wait::Seconds {RevealGapSeconds};
    }
    // Without a revealed task the camera never moved, so there is nothing to fly back from.
    if (!reveals)
        co_return;
    const NPC* npc = m->npc.Get();
    if (npc && npc->current_city)
        co_await engine::wait::Seconds {CameraController::StartDefaultGeoPosLerp(npc->current_city->geopos)};
}

} // namespace game
