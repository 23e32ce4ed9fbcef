#pragma once

#include <string>
#include <string_view>

namespace engine {

// Reading UTF-8 text by code points and as the UTF-16 units other systems count in.
class Utf8 {
public:
    static constexpr char32_t Replacement = 0xFFFD;

    // One code point at s[i], advancing i; a malformed sequence reads as U+FFFD and skips one byte.
    static char32_t DecodeAt(std::string_view s, size_t& i);
    static size_t Utf16Length(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }
    static std::u16string ToUtf16(std::string_view s);
};

} // namespace engine
