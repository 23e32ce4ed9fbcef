#pragma once

#include <string_view>

namespace game {

// The social-network login. This build has no social-network library: a login attempt is logged and
// the game goes on without a profile; app events go to "social.log" in the data folder.
class SocialNetworkController {
public:
    SocialNetworkController() = delete;
    // Asks for public_profile, email and user_friends.
    static void LogInButton();
    static void LogEvent(std::string_view name);

    static constexpr std::string_view LogFileName = "social.log";
};

} // namespace game
