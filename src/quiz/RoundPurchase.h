#pragma once

namespace game {

class City;

// A gem purchase of the round panels: too few gems open the shop and take nothing; otherwise the gems
// are taken and the city gives a fountain of tokens, collected by itself.
class RoundPurchase {
public:
    // True when paid.
    static bool Pay(const City& city, int gems, int tokenGift);
};

} // namespace game
