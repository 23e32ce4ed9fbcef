// Cross-promotion feeds: the input read as the game feed and as the global feed, then set up by the
// library (off, so nothing is fetched) as its game feed and its global promotion, media names checked
// against the cache folder, games chosen.
#include "FuzzRun.h"

#include "services/crosspromo/PromoFeed.h"
#include "services/crosspromo/TolvoCrossPromo.h"

#include "engine/scene/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    TXP::PromoFeed::ReadGames(run.bytes, "fuzz.json");
    TXP::PromoFeed::ReadGlobal(run.bytes, "fuzz.json");
    auto& promo = engine::SceneObject::Create("TolvoCrossPromo").AddComponent<TXP::TolvoCrossPromo>();
    promo.SetupPromoGames(run.bytes, "globetrail.json");
    promo.SetupGlobalPromo(run.bytes, "global.json");
    promo.GetPromoGames(3);
    promo.GetPromoGame();
    TXP::TolvoCrossPromo::Reset();
    return 0;
}
