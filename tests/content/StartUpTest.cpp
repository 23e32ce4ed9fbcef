#include "ShippedGame.h"
#include "TestRuntime.h"

#include "world/Region.h"

#include "engine/base/Handle.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <string>

using namespace engine;

namespace {

class StartUp : public TestRuntime {
protected:
    StartUp() { RegisterGameComponents(); }
    ~StartUp() override
    {
        runtime.reset();
        ResetGameStatics();
    }
};

} // namespace

// The loading screen's caption is never the bare key, before or after the translation table loads.
TEST_F(StartUp, TheLoadingCaptionIsTranslatedOrBlank)
{
    auto& scenes = Runtime().Scenes();
    ASSERT_TRUE(StartShippedGame(scenes));
    Scene* loading = scenes.GetSceneByName("Loading");
    ASSERT_NE(loading, nullptr);
    const Handle<Label> caption(loading->FindRoot("LoadingUI")->GetNode().Find("canvas/TXT_LOADING")->Object().GetComponent<Label>());
    std::string last;
    for (int frame = 0; frame < 600 && !game::Loader::isReady; ++frame) {
        Step();
        if (!caption)
            break;
        last = caption->Text();
        EXPECT_NE(last, "loading") << "frame " << frame;
    }
    EXPECT_EQ(last, "Loading");
}

// The shipped scenes, as the game starts them: the loading scene loads the other two and hands over.
TEST_F(StartUp, FromTheLoadingSceneToTheTitlePageWithoutAnError)
{
    Log::Capture log;
    auto& scenes = Runtime().Scenes();
    ASSERT_TRUE(StartShippedGame(scenes));
    for (int frame = 0; frame < 600 && !game::Loader::isReady; ++frame)
        Step();
    Step(2);
    EXPECT_TRUE(game::Loader::isReady);
    EXPECT_TRUE(game::Menu::IsState(game::Menu::State::FrontPage));
    EXPECT_EQ(scenes.GetSceneByName("Loading"), nullptr);
    EXPECT_NE(scenes.GetSceneByName("Globe"), nullptr);
    EXPECT_NE(game::ActionController::instance, nullptr) << "the mission scripts run in the main scene";
    ASSERT_TRUE(game::GeoPos::pivotGlobe);
    EXPECT_EQ(game::GeoPos::pivotGlobe->Name(), "GlobePivot");
    // Code relies on the k-th region of the main scene being the region of index k.
    ASSERT_EQ(game::RegionController::regions.size(), size_t(game::Region::Count));
    for (int k = 0; k < game::Region::Count; ++k)
        EXPECT_EQ(game::RegionController::regions[k]->Object().Name(), game::Region::Names[k]) << k;
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

// The shipped world as the game loads it: with every region open, every city can be reached from the
// start city along the lines.
TEST_F(StartUp, EveryCityCanBeReachedFromTheStartCityOnceAllRegionsAreOpen)
{
    ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
    for (int frame = 0; frame < 600 && !game::Loader::isReady; ++frame)
        Step();
    for (game::Region* region : game::RegionController::regions)
        region->unlocked = true;
    game::City* start = game::CityController::FindCityByName(game::GameSettings::Instance()->startCity);
    ASSERT_NE(start, nullptr);
    ASSERT_GE(game::CityController::listCities.size(), 200u);
    for (game::City* city : game::CityController::listCities)
        EXPECT_GE(start->CountStepsTo(*city), 0) << city->Object().Name();
}

// A new game starts with something to spend, and with a trail of previous cities long enough for the
// follower line, which needs two.
TEST_F(StartUp, TheShippedSettingsGiveANewGameMoneyAndATrail)
{
    ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
    for (int frame = 0; frame < 600 && !game::Loader::isReady; ++frame)
        Step();
    const game::GameSettings* settings = game::GameSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_GE(settings->numPrevCitiesToStore, 2);
    EXPECT_GT(settings->moneyFromStart, 0);
    EXPECT_GT(settings->gemsFromStart, 0);
    EXPECT_GT(settings->tokenFromStart, 0);
}
