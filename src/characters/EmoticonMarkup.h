#pragma once

#include "characters/Emoticon.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

class Mission;

// The icon codes of a character's text: "@" and a letter (upper case for a double-size icon), "@x" and
// a name for a custom icon. A code and what follows it up to a blank, line break or "@" shows as one
// blank, or thirteen for a double-size icon.
class EmoticonMarkup {
public:
    static constexpr int DoubleSizeBlanks = 13;

    // One entry per "@" in text order. Indices count as a markup label prints the shown text: one glyph
    // per character and per blank, none for line breaks and colour codes; char_idx counts characters of
    // the shown text. Without a mission, task, piece, reward and souvenir codes show nothing.
    static std::vector<Emoticon> Scan(std::string_view text, const Mission* mission);
    // The same into entries, emptied first: a bubble that opens again keeps its list's storage.
    static void Scan(std::string_view text, const Mission* mission, std::vector<Emoticon>& entries);
    // The text with every code replaced by its blanks; entries pair with the "@"s by order.
    static std::string RemovePlaceholders(std::string_view text, const std::vector<Emoticon>& entries);
};

} // namespace game
