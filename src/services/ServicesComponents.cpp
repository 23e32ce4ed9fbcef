#include "services/ServicesComponents.h"

#include "services/AdController.h"
#include "services/AdServices.h"
#include "services/OfferWallPanel.h"
#include "services/AutoShopItem.h"
#include "services/Page_RateTheGame.h"
#include "services/Page_Shop.h"
#include "services/Page_VideoAd.h"
#include "services/PlaceholderAdvert.h"
#include "services/PublisherServices.h"
#include "services/SocialNetworkController.h"
#include "services/Tolvo.h"
#include "services/crosspromo/CrossPromoComponents.h"
#include "services/crosspromo/TolvoCrossPromo.h"

#include "core/GameSettings.h"
#include "core/Hook.h"
#include "core/RatePromptHooks.h"
#include "core/ShopHooks.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {

class Shop final : public ShopHooks {
public:
    void OpenCoinMenu() override { Page_Shop::OpenCoinMenu(true); }
    void OpenTokenMenu() override { Page_Shop::OpenTokenMenu(true); }
    void MakeDailyGiftReady(bool ready) override { Page_Shop::MakeDailyGiftReady(ready); }
    void OpenMainShop() override { Page_Shop::OpenMainShop(); }
    bool IsDailyGiftReady() override { return Page_Shop::IsDailyGiftReady(); }
};

class RatePrompt final : public RatePromptHooks {
public:
    bool CanRate() override { return Page_RateTheGame::CanRate(); }
};

} // namespace

void RegisterServicesComponents()
{
    engine::ComponentRegistry::Register<Tolvo>("Tolvo");
    engine::ComponentRegistry::Register<SocialNetworkController>("SocialNetworkController");
    static PublisherServices publisher;
    Hook<PublisherHooks>::Set(&publisher);
    static Shop shop;
    Hook<ShopHooks>::Set(&shop);
    static RatePrompt prompt;
    Hook<RatePromptHooks>::Set(&prompt);
    engine::ComponentRegistry::Register<Page_Shop>("Page_Shop");
    engine::ComponentRegistry::Register<AutoShopItem>("AutoShopItem");
    engine::ComponentRegistry::Register<Page_RateTheGame>("Page_RateTheGame");
    static AdServices ads;
    Hook<AdHooks>::Set(&ads);
    engine::ComponentRegistry::Register<AdController>("AdController");
    engine::ComponentRegistry::Register<Page_VideoAd>("Page_VideoAd");
    engine::ComponentRegistry::Register<PlaceholderAdvert>("PlaceholderAdvert");
    engine::ComponentRegistry::Register<OfferWallPanel>("OfferWallPanel");
    TXP::RegisterCrossPromoComponents();
    TXP::TolvoCrossPromo::SetServerUrlProvider([] {
        const GameSettings* settings = GameSettings::Instance();
        return settings ? settings->urlCrossPromoFeed : std::string();
    });
}

} // namespace game
