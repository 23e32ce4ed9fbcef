#include "world/RegionController.h"

#include "world/Region.h"
#include "world/RegionLock.h"
#include "world/RegionUnlockHooks.h"

#include "core/GameSettings.h"
#include "core/Hook.h"
#include "core/SheetReader.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>

namespace game {

RegionController* RegionController::instance = nullptr;
std::vector<Region*> RegionController::regions;

namespace {

std::vector<RegionLock*> RegionLocks()
{
    auto* page = Hook<RegionUnlockHooks>::Get();
    return page ? page->RegionLocks() : std::vector<RegionLock*> {};
}

} // namespace

void RegionController::LoadFromCSV()
{
    if (instance)
        return;
    const auto found = engine::Runtime::Get().FindObjectsOfType<RegionController>(true);
    if (found.empty()) {
        engine::Log::Warning("No region controller in the loaded scenes; the world has no regions");
        return;
    }
    instance = found.front();
    GatherRegions();
    ReadSheet();
    GameSettings::SetUnlockedRegionCounter([] { return GetNumUnlockedRegions(true); });
}

void RegionController::GatherRegions()
{
    regions = instance->Object().GetComponentsInChildren<Region>(true);
    for (size_t i = 0; i < regions.size(); ++i)
        regions[i]->idx = int(i);
}

void RegionController::ReadSheet()
{
    auto sheet = SheetReader::Open(SheetPath);
    if (!sheet)
        return;
    while (sheet->ReadRowBeforeStopMarker(0)) {
        if (sheet->CellCount() < 2)
            continue;
        const std::string_view name = sheet->Cell(0);
        Region* region = FindRegion(name);
        if (!region) {
            Utils::LogError(
                "Error in regions.csv: Region '" + std::string(name) + "' has no presence in Main scene, must be added");
            continue;
        }
        region->preferredCharacterCount = Utils::ParseIntWithDefault(sheet->Cell(1), 1);
    }
}

Region* RegionController::FindRegion(std::string_view name)
{
    const auto found =
        std::ranges::find_if(regions, [name](const Region* r) { return Utils::EqualsIgnoreCase(r->Object().Name(), name); });
    return found == regions.end() ? nullptr : *found;
}

RegionLock* RegionController::FindRegionLock(const Region& region)
{
    for (RegionLock* lock : RegionLocks())
        if (lock && lock->region == &region)
            return lock;
    return nullptr;
}

// A locked region whose rows were all ticked without the ceremony (at a load, or as an opened panel
// closed) has nothing newly met, yet is owed its unlock: it counts as new too.
RegionLock* RegionController::FindNewUnlocks()
{
    for (RegionLock* lock : RegionLocks())
        if (lock && lock->region && !lock->region->unlocked && (lock->GetNewObjectiveMet() || lock->AllTicked()))
            return lock;
    return nullptr;
}

int RegionController::GetNumUnlockedRegions(bool unlocked)
{
    return int(std::ranges::count_if(regions, [unlocked](const Region* r) { return r->unlocked == unlocked; }));
}

void RegionController::Clear() { regions.clear(); }

engine::Node& RegionController::GetRegionCenter(Region& region) const { return region.Object().GetNode(); }

void RegionController::Reset()
{
    instance = nullptr;
    regions.clear();
}

// The regions go with their controller; a later scene's controller may gather them anew.
void RegionController::OnRemoved()
{
    if (instance == this)
        Reset();
}

} // namespace game
