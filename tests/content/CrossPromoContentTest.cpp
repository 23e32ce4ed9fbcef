#include "ShippedGame.h"
#include "TestRuntime.h"

#include "services/crosspromo/TolvoCrossPromo.h"

#include "core/GameSettings.h"

#include "engine/base/Log.h"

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

} // namespace
