#pragma once

#include "world/GeoPos.h"

#include "engine/scene/Component.h"

#include <string>

namespace game {

// A text label that follows its place on the globe, slides outward near the rim, draws a bar down to
// its place and fades while the place faces away.
class GeoLabel : public engine::Component {
public:
    std::string gps;
    float altitude = 0;
    bool rotate_billboard_to_surface = false;
    bool scale_billboard_to_surface = false;
    bool disable_on_backside = false;
    GeoPos geo_pos;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnBegin() override;
    void LateTick() override;

private:
    void DrawArrow(engine::Vec3 labelPos) const;
};

} // namespace game
