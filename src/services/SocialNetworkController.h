#pragma once

namespace game {

// The social-network login. This build has no social-network library: a login attempt is logged and
// the game goes on without a profile.
class SocialNetworkController {
public:
    SocialNetworkController() = delete;
    // Asks for public_profile, email and user_friends.
    static void LogInButton();
};

} // namespace game
