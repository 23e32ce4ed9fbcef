#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace engine {
class FieldReader;
}

namespace game {

// A scatter area below a region's props merger: count props from its templates on the land under a
// disc of radius in its local x-z plane. The same seed and placement scatter the same props again.
class PropsPlacer : public engine::Component {
public:
    static constexpr float OccupantRadius = 0.05f;

    std::vector<std::string> props; // templates
    int count = 0;
    float radius = 1;
    int randomSeed = 0;
    engine::Vec3 scale {1, 1, 1};
    // Each prop takes scale or scale less this.
    engine::Vec3 scaleVariance {0, 0, 0};

    engine::Vec3 lastPos {0, 0, 0};
    engine::Quat lastRot {1, 0, 0, 0};
    float lastRadius = 0;
    int lastCount = 0;
    int lastRandomSeed = 0;
    engine::Vec3 lastScale {0, 0, 0};
    engine::Vec3 lastScaleVariance {0, 0, 0};
    bool firstFrame = true;

    // Every placer below every props merger of the loaded scenes scatters again.
    static void RefreshAllProps();

    // The editor's redraw: the first only records the values, later ones scatter when they changed.
    void Redraw();
    void Validate();
    // Snaps the placer onto the globe and scatters, only when its placement or values changed.
    void UpdateProps();
    void RefreshProps();

    void ReadFields(engine::FieldReader& fields) override;

private:
    bool Changed() const;
    void SnapOntoGlobe();
    void Place(const std::string& templatePath, engine::Vec3 surface);
};

} // namespace game
