#include "FixtureServer.h"
#include "ShippedGame.h"
#include "TestRuntime.h"

#include "services/crosspromo/TolvoCrossPromo.h"

#include "core/GameSettings.h"

#include "engine/base/Log.h"
#include "engine/platform/Worker.h"

#include <filesystem>

namespace {

class CrossPromoContent : public TestRuntime {
protected:
    CrossPromoContent() { RegisterGameComponents(); }
    ~CrossPromoContent() override
    {
        runtime.reset();
        ResetGameStatics();
    }
};

// The shipped game names no publisher's server: the library is in the main scene, off, and says so once.
TEST_F(CrossPromoContent, TheShippedLibraryIsThereAndOff)
{
    engine::Log::Capture log;
    ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
    for (int frame = 0; frame < 600 && !game::Loader::isReady; ++frame)
        Step();
    ASSERT_NE(game::GameSettings::Instance(), nullptr);
    EXPECT_EQ(game::GameSettings::Instance()->urlCrossPromoFeed, "");
    const TXP::TolvoCrossPromo* promo = TXP::TolvoCrossPromo::Instance();
    ASSERT_NE(promo, nullptr);
    EXPECT_EQ(promo->gameId, "globetrail");
    EXPECT_FALSE(promo->testCrossPromo);
    EXPECT_FALSE(promo->IsEnabled());
    int said = 0;
    for (const auto& line : log.Lines())
        said += line.text == "TXP: no cross-promotion feed address; the library stays off";
    EXPECT_EQ(said, 1);
}

// The shipped start with the feed address at the local server: the publisher's first three games, each
// with its clip, ready once the start's downloads are in (run in place, so on known frames).
TEST_F(CrossPromoContent, WithAFeedAddressTheShippedStartOffersThreeGames)
{
    tests::FixtureServer server((std::filesystem::path(GLOBETRAIL_FIXTURES_DIR) / "crosspromo/server").string());
    const std::string address = server.Url("/xpromo/");
    TXP::TolvoCrossPromo::SetServerUrlProvider([address] { return address; });
    engine::Worker::RefuseThreads(true);
    engine::Log::Capture log;
    ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
    for (int frame = 0; frame < 600 && !game::Loader::isReady; ++frame)
        Step();
    Step(3);
    const TXP::TolvoCrossPromo* promo = TXP::TolvoCrossPromo::Instance();
    ASSERT_NE(promo, nullptr);
    EXPECT_TRUE(promo->IsEnabled());
    ASSERT_EQ(promo->promoGames.size(), 3u);
    EXPECT_EQ(promo->GetPromoGames(3).size(), 3u);
    EXPECT_EQ(server.RequestsTo("/xpromo/globetrail/globetrail.json").size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    engine::Worker::Reset();
}

} // namespace
