/*
 * Plays two cutscenes in the window, a mission pickup and the rise of a wonder model, and checks
 * them by game state and by the pixels of a saved picture. Each test starts the window with its
 * shot frame, opens the board at a city, hands the prepared NPC or model to Page_CutScene and
 * steps frames until the fixture's counter reaches the shot frame. Only then is the picture read
 * back and measured for the blinds' black edges.
 */
#include "ShippedWindow.h"

#include "missions/ActionController.h"
#include "missions/ActionSequence.h"
#include "missions/Mission.h"
#include "missions/Page_CutScene.h"

#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/CameraController.h"

#include "world/Wonder.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "engine/render/Image.h"

#include <filesystem>

using namespace game;

namespace {

class CutSceneWindow : public ShippedWindow {
protected:
    // The share of the top and bottom rows of the picture that are black.
    static float BlackRows(const engine::Image& image)
    {
        int black = 0;
        // The third row from each edge: in a picture 720 high these are rows 2 and 717.
        const int rows[] = {2, image.Height() - 3};
        for (const int y : rows)
            for (int x = 0; x < image.Width(); ++x) {
                const engine::Rgba8 p = image.At(x, y);
                // The condition adds 0 or 1. All three channels must be below 20, so (10, 10, 10)
                // counts and a dark blue (0, 0, 60) does not.
                black += p.r < 20 && p.g < 20 && p.b < 20;
            }
        // Two rows were counted, so one fully black row alone gives 0.5; a result above 0.9 needs
        // black at both edges.
        return float(black) / float(2 * image.Width());
    }
};

} // namespace

TEST_F(CutSceneWindow, APickupFramedByTheLetterbox)
{
    constexpr int ShotFrame = 220;
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_cutscene_pickup.png";
    StartInWindow(shot, ShotFrame);
    OpenBoardAt("Denver");
    City& denver = *CityController::FindCityByName("Denver");
    CameraController::SetGeoPos(denver.geopos.GetElevated(1.2f));
    CameraController::instance->cameraTilt = CameraController::FindTiltFromAltitude(1.2f);
    NPCInfo* info = NPCController::listInfos.empty() ? nullptr : NPCController::listInfos.front().get();
    ASSERT_NE(info, nullptr);
    NPC* npc = NPCController::CreateNPC(*info);
    ASSERT_NE(npc, nullptr);
    const GeoPos stand(denver.geopos.lattitude - 0.5f, denver.geopos.longitude + 0.4f);
    npc->GetNode().SetPositionAndRotation(stand.GetWorldPos(), stand.GetOrientationXZ());
    // The NPC is given a pointer to this mission; static storage keeps it valid after the test
    // body returns.
    static Mission pickup;
    pickup.title = "Window pickup";
    pickup.stationary = true;
    pickup.npc = npc;
    // An accept script that outlasts the picture holds the scene.
    pickup.actionsOnAccept = ActionSequence::Parse("<WAIT:60>", Act::Response::OK, 0);
    // The pickup is started with the NPC alone, so its mission and city are set beforehand.
    npc->currentMission = &pickup;
    npc->current_city = &denver;
    Page_CutScene::StartMissionPickup(*npc);
    EXPECT_EQ(Page_CutScene::mode, Page_CutScene::Mode::MISSION_PICKUP);
    EXPECT_TRUE(Page_CutScene::AreBlindsDown());
    while (frames < ShotFrame)
        Frame();
    EXPECT_TRUE(Menu::IsState(Menu::State::CutScene));
    // The test sets neither flag itself: starting the scene and running its frames must accept the
    // mission.
    EXPECT_TRUE(pickup.accepted && pickup.in_progress);
    // Stopped before the ASSERT below, which would leave the test early on failure and skip a
    // later stop.
    ActionController::StopExecuting();
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    EXPECT_GT(BlackRows(*image), 0.9f) << "the blinds cover the top and bottom edges";
}

TEST_F(CutSceneWindow, ASouvenirRisingInDust)
{
    constexpr int ShotFrame = 300;
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_cutscene_souvenir.png";
    StartInWindow(shot, ShotFrame);
    OpenBoardAt("New York");
    WonderInfo* info = WonderController::FindWonderByName("Statue of Liberty");
    ASSERT_NE(info, nullptr);
    Wonder* model = WonderController::AcquireWonder(*info, false, false);
    ASSERT_NE(model, nullptr);
    // The picture comes 4 s into the rise: the model has broken the ground and stands in the last of the dust.
    constexpr int RiseFrames = 240;
    // Starts the rise at frame 60 (300 - 240). If opening the board took longer, no frame runs
    // here and the rise starts at the later frame.
    while (frames < ShotFrame - RiseFrames)
        Frame();
    const int start = frames;
    Page_CutScene::StartSpawnWonder(model);
    EXPECT_TRUE(Menu::IsState(Menu::State::CutScene));
    // 150 frames are 2.5 s into the rise; the wonder must already count as placed while the blinds
    // are still down.
    while (frames < start + 150)
        Frame();
    EXPECT_TRUE(info->placed);
    EXPECT_TRUE(Page_CutScene::AreBlindsDown());
    while (frames < ShotFrame)
        Frame();
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    EXPECT_GT(BlackRows(*image), 0.9f);
}
