#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class Node;
}

namespace game {

class Gem;
class GeoPos;

// The scene's gem pool (the gems authored under it; it never grows) and every spawn, lookup and claim of
// gems. With no free gem, the oldest one on the globe is taken back.
class GemController : public engine::Component {
public:
    static inline GemController* self = nullptr;
    // Placed gems in spawn order.
    static inline std::vector<Gem*> activeGems;
    static inline std::vector<Gem*> unusedGems;

    static Gem* SpawnGemFromSky(const GeoPos& geopos);
    static Gem* SpawnGemAbovePlayer(const GeoPos& geopos);
    static Gem* SpawnGemFromGround(const GeoPos& geopos);
    static Gem* SpawnGem(const GeoPos& geopos);
    static Gem* FindUnusedCoinByAnyMeans();
    static Gem* FindOldestActiveGem();
    static void StartGemPickup(Gem& gem);
    static void StartGemClaim(Gem& gem);
    static void HideAllGems();
    static Gem* FindGemByPivot(const engine::Node& pivot);
    static Gem* FindGemAtScreenPos(engine::Vec3 screen_pos, float max_dist);
    static void OnGemHitInterface(const engine::Node& gemPivot);

    // Takes the gem out of the placed gems, when it is there.
    static void Unplace(Gem& gem);
    // Saves when the menu allows it.
    static void SaveIfAllowed();
    static void Reset();

protected:
    void OnBegin() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Claim(Gem& gem);
};

} // namespace game
