#pragma once

#include "world/GeoPos.h"

#include "engine/scene/Component.h"

#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace game {

// A picture pinned to a place on the globe, faded out while the place faces away.
class GeoSprite : public engine::Component {
public:
    std::string gps;
    float altitude = 0;
    bool rotate_billboard_to_surface = false;
    bool scale_billboard_to_surface = false;
    bool disable_on_backside = false;
    GeoPos geo_pos;
    std::string last_gps;
    bool is_visible = false;

    void SetGeoPos(const GeoPos& pos);
    const GeoPos& GetGeoPos() const { return geo_pos; }
    bool IsVisible() const { return is_visible; }
    // Null shows no picture, at a smaller size.
    void SetImage(std::shared_ptr<engine::Texture> texture) const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnBegin() override;
    void LateTick() override;
};

} // namespace game
