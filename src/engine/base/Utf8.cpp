#include "engine/base/Utf8.h"

namespace engine {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

char32_t Utf8::DecodeAt(std::string_view s, size_t& i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return Replacement;
    }
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if (!IsContinuation(c)) {
            ++i;
            return Replacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += length;
    return cp;
}

std::u16string Utf8::ToUtf16(std::string_view s)
{
    std::u16string units;
    for (size_t i = 0; i < s.size();) {
        const char32_t cp = DecodeAt(s, i);
        if (cp > 0xFFFF) {
            units.push_back(char16_t(0xD7C0 + (cp >> 10)));
            units.push_back(char16_t(0xDC00 | (cp & 0x3FF)));
        } else {
            units.push_back(char16_t(cp));
        }
    }
    return units;
}

} // namespace engine
