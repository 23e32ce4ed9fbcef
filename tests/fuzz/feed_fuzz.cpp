// Cross-promotion feeds: the input read as the game feed and as the global feed, then set up by the
// library as its cached game feed (with the media names it gives checked against the cache folder).
#include "FuzzRun.h"

#include "services/crosspromo/PromoFeed.h"
#include "services/crosspromo/TolvoCrossPromo.h"

#include "engine/scene/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    TXP::PromoFeed::ReadGames(run.bytes, "fuzz.json");
    TXP::PromoFeed::ReadGlobal(run.bytes, "fuzz.json");
    run.WriteData("crosspromo/globetrail.json");
    TXP::TolvoCrossPromo::serverUrl = "https://promo.example.com/xpromo/";
    auto& promo = engine::SceneObject::Create("TolvoCrossPromo").AddComponent<TXP::TolvoCrossPromo>();
    promo.SetupGlobalPromo(run.bytes, "global.json");
    promo.GetPromoGames(3);
    promo.GetPromoGame();
    TXP::TolvoCrossPromo::Reset();
    return 0;
}
