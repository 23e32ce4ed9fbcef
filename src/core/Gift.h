#pragma once

#include "engine/base/Handle.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class FieldReader;
class FieldWriter;
class Label;
} // namespace engine

namespace game {

// A reward of coins, tokens or gems: a type (which also picks the picture), a number of pieces and the
// value of one piece. Booking and text depend on the type's group alone.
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

    // The types' names in content files.
    static const std::initializer_list<std::pair<std::string_view, Type>> TypeNames;

    Type type = Type::UNKNOWN;
    int32_t count = 0;
    int32_t amount_per_count = 0;
    std::string name;
    engine::Handle<engine::Label> label;

    Gift() = default;
    Gift(Type t, int32_t c, int32_t a, std::string n);
    // One letter (c, t or g, any case) and an optional whole count, 1 when missing or not a number:
    // "c1000", "t10", "g1". Any other letter gives an UNKNOWN gift.
    Gift(std::string_view code, std::string n);

    static bool IsCoins(Type t) { return t >= Type::SILVERCOINS && t <= Type::BANKNOTES; }
    static bool IsTokens(Type t) { return t >= Type::TOKENS && t <= Type::SUPERTOKENS; }
    static bool IsGems(Type t) { return t == Type::GEMS || t == Type::DIAMONDS; }

    // The gifts of a content list at key: each with its type, count, amount_per_count and name.
    static void ReadList(engine::FieldReader& f, std::string_view key, std::vector<Gift>& out);
    static void WriteList(engine::FieldWriter& f, std::string_view key, const std::vector<Gift>& gifts);
    // count times amount_per_count, wrapping as 32-bit arithmetic does.
    int32_t Value() const;
    // The value with thousands separators; with the currency, put into "x_coins", "x_tokens" or
    // "x_gems", the name for an ITEM, "" for the rest.
    std::string GetString(bool with_currency) const;
    // Coins to the money, tokens and gems to theirs; the other types book nothing.
    void AddToGameState() const;
};

} // namespace game
