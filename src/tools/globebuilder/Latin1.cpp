/*
 * Turns one-byte characters into UTF-8: codes below 0x80 pass unchanged, others become two bytes,
 * such as 0xE9 into 0xC3 0xA9.
 */
#include "tools/globebuilder/Latin1.h"

namespace game {

std::string Latin1::ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // A plain char may be signed, which would make bytes from 0x80 up negative and pass them
        // as ASCII.
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            text.push_back(c);
            continue;
        }
        text.push_back(char(0xC0 | (code >> 6)));
        text.push_back(char(0x80 | (code & 0x3F)));
    }
    return text;
}

} // namespace game
