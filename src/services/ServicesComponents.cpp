#include "services/ServicesComponents.h"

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
}

} // namespace game
