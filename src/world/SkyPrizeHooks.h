#pragma once

namespace game {

class GeoPos;

// Prizes that fall from the sky onto the ground at a position and wait there to be tapped.
class SkyPrizeHooks {
public:
    static constexpr const char* Name = "SkyPrizeHooks";
    virtual ~SkyPrizeHooks() = default;

    // A ground coin worth amount coins, or amount tokens when asToken is set.
    virtual void SpawnCoinFromSky(const GeoPos& pos, int amount, bool asToken) = 0;
    virtual void SpawnGemFromSky(const GeoPos& pos) = 0;
};

} // namespace game
