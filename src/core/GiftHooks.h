#pragma once

#include <string_view>

namespace game {

// What the game core asks of the gift screen: the screen that unwraps a product's gifts and books them.
class GiftHooks {
public:
    static constexpr const char* Name = "GiftHooks";
    virtual ~GiftHooks() = default;

    // Opens the gift screen with the named product's gifts, multiplied by factor; skipPresent shows the
    // gifts at once, canDouble offers the double-up by video, levelUp marks the gifts of a level.
    virtual void ShowGift(std::string_view productName, bool fromShop, bool skipPresent, int factor, bool canDouble,
        bool levelUp) = 0;
};

} // namespace game
