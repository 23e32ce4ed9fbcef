#include "services/SocialNetworkController.h"

#include "core/EventLogFile.h"
#include "core/Page_Popup.h"

#include "engine/base/Log.h"

namespace game {

void SocialNetworkController::LogInButton()
{
    engine::Log::Message("Social login (public_profile, email, user_friends) is not available in this build");
    Page_Popup::ShowNote("note_login_unavailable");
}

void SocialNetworkController::LogEvent(std::string_view name) { EventLogFile(LogFileName).Append(name); }

} // namespace game
