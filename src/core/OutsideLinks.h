#pragma once

#include <string>

namespace game {

// The outside pages the front pages open in the system browser; their addresses are configuration
// in the game settings.
class OutsideLinks {
public:
    enum class Link { PrivacyPolicy, TermsOfService, ShortMessagePage, SocialNetworkPage, VideoChannel, DeveloperContact };

    OutsideLinks() = delete;
    // The configured address; empty without game settings.
    static std::string Address(Link link);
    // Hands the configured address to the system browser; an empty one is logged and opens nothing.
    static void Open(Link link);
};

} // namespace game
