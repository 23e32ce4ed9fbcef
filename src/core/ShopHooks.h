#pragma once

namespace game {

// What the travel board and the mission scripts ask of the shop: its small offers, opened over the
// board, and the daily gift.
class ShopHooks {
public:
    static constexpr const char* Name = "ShopHooks";
    virtual ~ShopHooks() = default;

    // The coin offer, when a ticket costs more than the player has.
    virtual void OpenCoinMenu() = 0;
    // The token offer, when the player has no token left for a question box.
    virtual void OpenTokenMenu() = 0;
    // With true the daily gift can be claimed at once.
    virtual void MakeDailyGiftReady(bool ready) = 0;
};

} // namespace game
