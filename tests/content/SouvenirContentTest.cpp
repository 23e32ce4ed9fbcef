#include "ShippedGame.h"
#include "TestRuntime.h"

#include "globe/Globe.h"
#include "world/City.h"
#include "world/SightController.h"
#include "world/WonderController.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <string>

using namespace engine;

namespace {

class SouvenirContent : public TestRuntime {
protected:
    SouvenirContent() { RegisterGameComponents(); }
    ~SouvenirContent() override
    {
        runtime.reset();
        ResetGameStatics();
    }
};

std::string WithoutBlanks(std::string name)
{
    std::erase(name, ' ');
    return name;
}

} // namespace

// Every shipped souvenir stands in its city, near it, and has a model that loads and an icon.
TEST_F(SouvenirContent, EverySouvenirHasAPlaceAModelAndAnIcon)
{
    ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
    for (int frame = 0; frame < 600 && !game::Loader::isReady; ++frame)
        Step();
    ASSERT_GE(game::SightController::listSights.size(), 20u);
    ASSERT_GE(game::WonderController::listWonderInfo.size(), 30u);
    Log::Capture log;
    for (const auto& info : game::WonderController::listWonderInfo) {
        ASSERT_NE(info->city, nullptr) << info->name;
        // 1 globe unit is 1000 km; the display offset moves a model less than 70 km.
        EXPECT_LT(info->geopos.GetDistTo(info->city->geopos), 0.4f) << info->name;
        // The display offset must not put a coastal landmark's model in the sea.
        EXPECT_NE(game::Globe::FindContinentAtSurfacePos(info->geopos), nullptr) << info->name << " stands in the sea";
        EXPECT_FALSE(info->info.empty()) << info->name;
        const game::Wonder* wonder = game::WonderController::LoadWonderFromTemplate(*info);
        ASSERT_NE(wonder, nullptr) << info->name;
        EXPECT_TRUE(wonder->GetNode().Find("LightDecal01")) << info->name;
        EXPECT_GT(info->localBounds.Size().y, 0.05f) << info->name;
        EXPECT_NE(Texture::Find("souvenirs/icons/" + WithoutBlanks(info->name)), nullptr) << info->name;
    }
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}
