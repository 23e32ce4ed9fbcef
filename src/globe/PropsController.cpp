/*
 * Binds each props merger below the controller to the region that has its object's name, and finds
 * the merger for a region by a linear search of that static list.
 */
#include "globe/PropsController.h"

#include "globe/PropsMerger.h"

#include "world/RegionController.h"

#include "engine/scene/SceneObject.h"

namespace game {

PropsMerger* PropsController::FindPropsByRegion(const Region* region)
{
    if (!region)
        return nullptr;
    for (const auto& handle : regionMergedProps)
        if (PropsMerger* merger = handle.Get(); merger && merger->region == region)
            return merger;
    return nullptr;
}

void PropsController::Reset()
{
    instance = nullptr;
    regionMergedProps.clear();
}

void PropsController::OnBegin()
{
    instance = this;
    regionMergedProps.clear();
    for (PropsMerger* merger : Object().GetComponentsInChildren<PropsMerger>(true)) {
        merger->region = RegionController::FindRegion(merger->Object().Name());
        regionMergedProps.emplace_back(merger);
    }
}

void PropsController::OnRemoved()
{
    // A newer controller may already have taken over the statics, so an older one being removed
    // must not clear them.
    if (instance == this)
        Reset();
}

} // namespace game
