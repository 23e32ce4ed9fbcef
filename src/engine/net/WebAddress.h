#pragma once

#include <string>
#include <string_view>

namespace engine {

// What the game lets its web requests reach: https anywhere, plain http only on this machine (the
// tests' local server), nothing else. Addresses with user names, spaces or control characters are refused.
class WebAddress {
public:
    // Empty when allowed; otherwise why not, for the log.
    static std::string Refusal(std::string_view address);
    static bool IsAllowed(std::string_view address) { return Refusal(address).empty(); }
    static bool IsHttps(std::string_view address);
    // One path segment or query value, every byte but the unreserved ones as %XX.
    static std::string EncodeSegment(std::string_view value);
};

} // namespace engine
