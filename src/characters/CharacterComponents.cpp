#include "characters/CharacterComponents.h"

#include "characters/Coin.h"
#include "characters/CoinController.h"
#include "characters/Gem.h"
#include "characters/GemController.h"
#include "characters/GiftController.h"
#include "characters/GiftItem.h"
#include "characters/MoneyLerp.h"
#include "characters/Star.h"
#include "characters/StarAnimController.h"
#include "characters/StarController.h"

#include "world/SkyPrizeHooks.h"
#include "world/StarHooks.h"

#include "core/Hook.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {

class SkyPrizes final : public SkyPrizeHooks {
public:
    void SpawnCoinFromSky(const GeoPos& pos, int amount, bool asToken) override
    {
        CoinController::SpawnCoinFromSky(pos, amount, asToken);
    }
    void SpawnGemFromSky(const GeoPos& pos) override { GemController::SpawnGemFromSky(pos); }
};

class FlyingStars final : public StarHooks {
public:
    void OnStarHitInterface(engine::Node& star) override { StarController::OnStarHitInterface(star); }
};

SkyPrizes skyPrizes;
FlyingStars flyingStars;

} // namespace

void RegisterCharacterComponents()
{
    engine::ComponentRegistry::Register<Coin>("Coin");
    engine::ComponentRegistry::Register<CoinController>("CoinController");
    engine::ComponentRegistry::Register<MoneyLerp>("MoneyLerp");
    engine::ComponentRegistry::Register<Gem>("Gem");
    engine::ComponentRegistry::Register<GemController>("GemController");
    engine::ComponentRegistry::Register<Star>("Star");
    engine::ComponentRegistry::Register<StarController>("StarController");
    engine::ComponentRegistry::Register<StarAnimController>("StarAnimController");
    engine::ComponentRegistry::Register<GiftController>("GiftController");
    engine::ComponentRegistry::Register<GiftItem>("GiftItem");
    Hook<SkyPrizeHooks>::Set(&skyPrizes);
    Hook<StarHooks>::Set(&flyingStars);
}

} // namespace game
