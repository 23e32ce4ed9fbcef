#pragma once

#include "engine/base/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Mesh;
} // namespace engine

namespace game {

class GeoPos;

// Each city's altitude in the cities sheet from the baked land under it: a spot at the sea's radius
// would hide inside land that stands above it.
class CityAltitudes {
public:
    // Above the land: a spot's disc clears the facets around it, and the connection ribbons between
    // cities, drawn in chords of up to 5 degrees that sag 0.0057 below their arc, clear the land.
    static constexpr float Margin = 0.008f;
    static constexpr size_t AltitudeColumn = 3;
    static constexpr size_t GpsColumn = 8;

    explicit CityAltitudes(const std::vector<const engine::Mesh*>& land);

    // The highest land on the line from the centre through the position, above radius 6 (negative where
    // the coast lies below it); nothing at sea.
    std::optional<float> LandHeight(const GeoPos& pos) const;
    // The land's height and the margin in thousandths, rounded up; 0 at sea or where that is not positive.
    int AltitudeInThousandths(const GeoPos& pos) const;
    // The sheet with every city's altitude cell from the land and every other cell as it was; nothing,
    // logged, when a row has no position.
    std::optional<std::string> Rewrite(std::string_view sheet) const;

private:
    struct Triangle {
        engine::Vec3 a, b, c;
        engine::Vec3 towardsA; // unit, for the quick rejection
        engine::Vec3 normal;
    };

    std::vector<Triangle> triangles;
};

} // namespace game
