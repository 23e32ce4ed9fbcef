#pragma once

#include "engine/scene/Component.h"

#include <memory>

namespace engine {
class Material;
}

namespace game {

class Region;

// A region's scattered props, merged into "MergedProps/MergedSolids" and "MergedProps/MergedShadows"
// below this object, which is named like the region.
class PropsMerger : public engine::Component {
public:
    static constexpr const char* SolidsPath = "MergedProps/MergedSolids";
    static constexpr const char* ShadowsPath = "MergedProps/MergedShadows";

    // Bound by the props controller at start; null when no region has this object's name.
    Region* region = nullptr;

    // A null material leaves that mesh's material as it was.
    void SetMaterial(std::shared_ptr<engine::Material> matSolid, std::shared_ptr<engine::Material> matShadow);
};

} // namespace game
