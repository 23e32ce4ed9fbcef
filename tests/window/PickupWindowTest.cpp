/*
 * Puts a coin fountain, a gem and a star round Denver on the running globe, then checks the log,
 * the coins' states and the saved picture. The window starts first, because the regions, cities,
 * player and pickups are all reached through the game's static controllers. City, menu state and
 * camera are set next, then the pickups are spawned and frames run up to the shot.
 */
#include "ShippedWindow.h"

#include "characters/Coin.h"
#include "characters/CoinController.h"
#include "characters/CharacterController.h"
#include "characters/Gem.h"
#include "characters/GemController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/Star.h"
#include "characters/StarController.h"

#include "globe/CameraController.h"
#include "world/Region.h"

#include "engine/render/Image.h"

#include <filesystem>

using namespace game;

namespace {

class PickupWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 200;
};

} // namespace

TEST_F(PickupWindow, ACoinFountainAGemAndAStarAtTheStartCity)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_pickups.png";
    // Capturing from before the start makes errors during loading fail the test too; warnings are
    // not checked.
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    ASSERT_TRUE(Loader::isReady);
    ASSERT_EQ(CoinController::coins.size(), 48u);
    ASSERT_EQ(GemController::unusedGems.size(), 6u);
    ASSERT_EQ(StarController::unusedStars.size(), 6u);

    RegionController::FindRegion("USA")->unlocked = true;
    City* city = CityController::FindCityByName("Denver");
    ASSERT_NE(city, nullptr);
    GameState::currentCity = city;
    Menu::SetState(Menu::State::Overview_Travel);
    CameraController& camera = *CameraController::instance;
    camera.solarLongitude = city->geopos.longitude;
    camera.cameraTilt = CameraController::FindTiltFromAltitude(1.2f);
    CameraController::SetGeoPos(city->geopos.GetElevated(1.2f));

    // The offsets keep the four apart in the picture: the player stands 0.6 degrees south and east
    // of the city, the fountain 1.5 south and west, the gem 1.0 south and 2.5 east, the star 0.3
    // north and west.
    const GeoPos at = city->geopos;
    CharacterController* player = NPCController::player.Get();
    ASSERT_NE(player, nullptr);
    const GeoPos stand(at.lattitude - 0.6f, at.longitude + 0.6f);
    player->GetNode().SetPositionAndRotation(stand.GetWorldPos(), stand.GetOrientationXZ());
    CoinController::SpawnCoinFountain(GeoPos(at.lattitude - 1.5f, at.longitude - 1.5f), 8, 50, false, false);
    GemController::SpawnGemFromGround(GeoPos(at.lattitude - 1.0f, at.longitude + 2.5f));
    Star* star = StarController::SpawnStarFromGround(GeoPos(at.lattitude + 0.3f, at.longitude - 0.3f), nullptr, false);
    ASSERT_NE(star, nullptr);
    star->autoCollectTimer = 0; // it stays for the picture
    star->SetColor(true);
    while (frames < ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // A coin still active at the end must have reached ON; an inactive one may hold any state.
    for (const Coin* coin : CoinController::coins)
        EXPECT_TRUE(!coin->IsActive() || coin->state == Coin::State::ON);

    const auto bytes = engine::FileSystem::ReadAllBytes(shot);
    ASSERT_TRUE(bytes);
    const auto image = engine::Image::Decode(*bytes, "screenshot");
    ASSERT_TRUE(image);
    // The gem's bright mint stands apart from the land, the trees, the sea and the sky.
    int mint = 0;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) {
            const engine::Rgba8 p = image->At(x, y);
            // Adds one when all the bounds hold: (110, 220, 140) counts, while (200, 220, 140)
            // fails on red and (60, 200, 50) on blue.
            mint += p.g > 170 && p.b > 80 && p.b < 180 && p.r < 150;
        }
    EXPECT_GT(mint, 30) << "the gem shows";
}
