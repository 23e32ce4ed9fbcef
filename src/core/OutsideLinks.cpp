#include "core/OutsideLinks.h"

#include "core/GameSettings.h"
#include "core/Page_Popup.h"

#include "engine/base/Log.h"
#include "engine/platform/LinkOpener.h"

namespace game {

std::string OutsideLinks::Address(Link link)
{
    const GameSettings* settings = GameSettings::Instance();
    if (!settings)
        return {};
    switch (link) {
    case Link::PrivacyPolicy: return settings->urlPrivacyPolicy;
    case Link::TermsOfService: return settings->urlTermsOfService;
    case Link::ShortMessagePage: return settings->urlShortMessagePage;
    case Link::SocialNetworkPage: return settings->urlSocialNetworkPage;
    case Link::VideoChannel: return settings->urlVideoChannel;
    case Link::DeveloperContact: return settings->urlDeveloperContact;
    }
    return {};
}

void OutsideLinks::Open(Link link)
{
    const std::string address = Address(link);
    if (address.empty()) {
        engine::Log::Warning("No address configured for outside link " + std::to_string(int(link)) + "; nothing opened");
        Page_Popup::ShowNote("note_link_failed");
        return;
    }
    // The browser opens in its own window, if at all: the note says the tap was taken either way.
    Page_Popup::ShowNote(engine::LinkOpener::Open(address) ? "note_link_opening" : "note_link_failed");
}

} // namespace game
