#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace game {

class EarthDecal;

// The globe scene's surface decals, shown or hidden together.
class DecalManager : public engine::Component {
public:
    static DecalManager* instance;

    // The active decals on this object and below it when the manager began.
    std::vector<engine::Handle<EarthDecal>> decals;

    // Nothing without a manager.
    static void EnableDecals(bool show);
    static void Reset();

protected:
    void OnBegin() override;
    void OnRemoved() override;
};

} // namespace game
