#include "services/SocialNetworkController.h"

#include "engine/base/Log.h"

namespace game {

void SocialNetworkController::LogInButton()
{
    engine::Log::Message("Social login (public_profile, email, user_friends) is not available in this build");
}

} // namespace game
