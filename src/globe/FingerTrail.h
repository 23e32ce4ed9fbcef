#pragma once

#include "engine/base/Math.h"

#include <vector>

namespace engine {
class Mesh;
}

namespace game {

struct FingerPos {
    engine::Vec3 pos {0, 0, 0};
    // Seconds on the trail's own clock.
    float time = 0;
};

// A history of finger positions and the fading ribbon mesh built from it.
class FingerTrail {
public:
    std::vector<FingerPos> fingerPosHistory;
    int historyStart = 0;
    float timer = 0;

    // Into an empty history the point goes in twice.
    void AddPoint(engine::Vec3 pos);
    // A resting finger keeps its last point fresh.
    void RefreshLatestPoint();
    // Rebuilds the ribbon from the points younger than time_out and advances the clock by dt.
    void UpdateMesh(engine::Mesh& mesh, float dt, float time_out, float start_width, float end_width, float falloff);
};

} // namespace game
