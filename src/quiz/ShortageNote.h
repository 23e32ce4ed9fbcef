#pragma once

namespace game {

// Until the shop is built, a tap that would open its coin or token offer says on the bar's banner why
// nothing happens and what brings the player on: the coins a ticket lacks, the wait for the next token.
class ShortageNote {
public:
    static void NotEnoughCoins(int missing);
    static void NotEnoughTokens();
    // Seconds until the token clock pays the next token; 0 when it does not run.
    static int SecondsToNextToken();
};

} // namespace game
