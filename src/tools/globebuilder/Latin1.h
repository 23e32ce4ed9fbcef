#pragma once

#include <string>
#include <string_view>

namespace game {

// The map tables' text: every byte is the character of its own code (ISO 8859-1).
class Latin1 {
public:
    static std::string ToUtf8(std::string_view bytes);
};

} // namespace game
