#pragma once

namespace game {

// What the travel board, the status bar and the mission scripts ask of the shop: the full shop, its small
// offers, opened over the board, and the daily gift.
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
    // The whole shop, from the status bar's shop button.
    virtual void OpenMainShop() {}
    // The free daily gift can be claimed.
    virtual bool IsDailyGiftReady() { return false; }
};

} // namespace game
