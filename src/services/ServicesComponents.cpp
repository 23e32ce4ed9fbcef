#include "services/ServicesComponents.h"

#include "services/AdController.h"
#include "services/AdServices.h"
#include "services/OfferWallPanel.h"
#include "services/Page_VideoAd.h"
#include "services/PlaceholderAdvert.h"
#include "services/PublisherServices.h"
#include "services/SocialNetworkController.h"
#include "services/Tolvo.h"

#include "core/Hook.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterServicesComponents()
{
    engine::ComponentRegistry::Register<Tolvo>("Tolvo");
    engine::ComponentRegistry::Register<SocialNetworkController>("SocialNetworkController");
    static PublisherServices publisher;
    Hook<PublisherHooks>::Set(&publisher);
    static AdServices ads;
    Hook<AdHooks>::Set(&ads);
    engine::ComponentRegistry::Register<AdController>("AdController");
    engine::ComponentRegistry::Register<Page_VideoAd>("Page_VideoAd");
    engine::ComponentRegistry::Register<PlaceholderAdvert>("PlaceholderAdvert");
    engine::ComponentRegistry::Register<OfferWallPanel>("OfferWallPanel");
}

} // namespace game
