#pragma once

#include "engine/scene/Component.h"

#include <string_view>
#include <vector>

namespace engine {
class Node;
}

namespace game {

class Region;
class RegionLock;

// The object all regions sit under in the "Main" scene, in Region::Index order.
class RegionController : public engine::Component {
public:
    static constexpr std::string_view SheetPath = "data/regions";

    static RegionController* instance;
    // Every region below the controller, inactive ones too; the k-th is the region of index k.
    static std::vector<Region*> regions;

    // Gathers the regions and reads their sheet, once: later calls do nothing.
    static void LoadFromCSV();
    // The first region whose name matches ignoring case; null when none does.
    static Region* FindRegion(std::string_view name);
    // The region-unlock page's panel of the region; null when it has none.
    static RegionLock* FindRegionLock(const Region& region);
    // The first panel, in the regions' order, of a locked region with an objective met but not yet ticked,
    // or with every objective ticked.
    static RegionLock* FindNewUnlocks();
    // The regions whose unlocked flag equals the argument.
    static int GetNumUnlockedRegions(bool unlocked);
    static void Clear();
    // The region's own node marks its centre on the globe.
    engine::Node& GetRegionCenter(Region& region) const;
    static void Reset();

protected:
    void OnRemoved() override;

private:
    static void GatherRegions();
    static void ReadSheet();
};

} // namespace game
