#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class Node;
class SceneObject;
}

namespace game {

class GeoPos;
class Star;

// The scene's star pool (the stars authored under it, kept as authored; it never grows or takes a star
// back) and the spawns, lookups and automatic pickups of stars.
class StarController : public engine::Component {
public:
    engine::Rgba colorGreen {0.3f, 1, 0.3f, 1};
    engine::Rgba colorGold {1, 0.8f, 0.2f, 1};

    static inline StarController* self = nullptr;
    // Placed stars in spawn order.
    static inline std::vector<Star*> activeStars;
    static inline std::vector<Star*> unusedStars;

    static constexpr float AutoCollectSeconds = 0.5f;

    static Star* SpawnStar(const GeoPos& geopos);
    static Star* SpawnStarFromGround(const GeoPos& geopos, engine::SceneObject* rotate_around_pivot, bool wide);
    static Star* SpawnStarAbovePlayer(const GeoPos& geopos, engine::SceneObject* rotate_around_pivot);
    static void HideAllCoins();
    static Star* FindStarByPivot(const engine::Node& pivot);
    static Star* FindStarAtScreenPos(engine::Vec3 screen_pos, float max_dist);
    static void OnStarHitInterface(const engine::Node& starPivot);

    static void Unplace(Star& star);
    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override;
    void OnRemoved() override;
};

} // namespace game
