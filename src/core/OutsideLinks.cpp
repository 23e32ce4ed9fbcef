#include "core/OutsideLinks.h"

#include "core/GameSettings.h"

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
        return;
    }
    engine::LinkOpener::Open(address);
}

} // namespace game
