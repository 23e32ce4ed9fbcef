#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace game {

class PropsMerger;
class Region;

// The globe scene's merged scenery props, one merger per region, bound to their regions at start.
class PropsController : public engine::Component {
public:
    static inline PropsController* instance = nullptr;
    // Every merger below the controller, inactive ones included.
    static inline std::vector<engine::Handle<PropsMerger>> regionMergedProps;

    // Null for a region without merged props.
    static PropsMerger* FindPropsByRegion(const Region* region);
    static void Reset();

protected:
    void OnBegin() override;
    void OnRemoved() override;
};

} // namespace game
