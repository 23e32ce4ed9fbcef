#include "services/ServicesComponents.h"

#include "services/PublisherServices.h"
#include "services/crosspromo/CrossPromoComponents.h"
#include "services/crosspromo/TolvoCrossPromo.h"

#include "core/GameSettings.h"
#include "core/Hook.h"

namespace game {

void RegisterServicesComponents()
{
    static PublisherServices publisher;
    Hook<PublisherHooks>::Set(&publisher);
    TXP::RegisterCrossPromoComponents();
    TXP::TolvoCrossPromo::SetServerUrlProvider([] {
        const GameSettings* settings = GameSettings::Instance();
        return settings ? settings->urlCrossPromoFeed : std::string();
    });
}

} // namespace game
