#pragma once

#include <cstdint>
#include <string>

namespace game {

// A reward of coins, tokens or gems as the content authors it: a type (which also picks the picture),
// a number of pieces and the value of one piece.
struct Gift {
    enum class Type : int32_t {
        UNKNOWN = 0,
        SILVERCOINS = 1,
        GOLDCOINS = 2,
        GREENCOINS = 3,
        BANKNOTES = 4,
        TOKENS = 5,
        TOKENROLLS = 6,
        SUPERTOKENS = 7,
        GEMS = 8,
        DIAMONDS = 9,
        ITEM = 10,
        CONNECTION = 11,
        NUM_TYPES = 12,
    };

    Type type = Type::UNKNOWN;
    int32_t count = 0;
    int32_t amount_per_count = 0;
    std::string name;
};

} // namespace game
