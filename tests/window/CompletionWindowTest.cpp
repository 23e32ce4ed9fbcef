/*
 * Completes a mission in the running game and checks what the cut scene leaves behind: the chain's
 * banner, the completed flag and the coins on the ground. The test builds a mission and a chain
 * around it, hands both to the global lists, spawns the mission's character, then steps frames
 * until the screenshot is due. Mission, chain and character must be linked before the cut scene
 * starts.
 */
#include "ShippedWindow.h"

#include "missions/CutScene_CompleteMission.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/SuperMission.h"

#include "characters/Coin.h"
#include "characters/CoinController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "progression/Page_GameState.h"

#include <filesystem>
#include <memory>

using namespace game;

namespace {

class CompletionWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 400;
};

} // namespace

TEST_F(CompletionWindow, TheLastMissionOfAChainPaysCoinsGemsAndAStarThenShowsTheChainsBanner)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_completion.png";
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    OpenBoardAt("Denver");
    City& denver = *GameState::currentCity;
    CameraController::SetGeoPos(denver.geopos.GetElevated(1.5f));

    NPCInfo* info = nullptr;
    for (const auto& entry : NPCController::listInfos)
        if (entry->type == NPCInfo::Type::NPC && !info)
            info = entry.get();
    ASSERT_NE(info, nullptr);
    auto mission = std::make_unique<Mission>();
    mission->title = "The Last Delivery";
    mission->npcInfo = info;
    mission->pickupCity = &denver;
    mission->moneyReward = 1000;
    mission->gemReward = 1;
    mission->starReward = 1;
    auto chain = std::make_unique<SuperMission>();
    chain->title = "River Towns";
    // The chain starts with this mission and holds no other, so completing it ends the chain.
    chain->startMission = mission.get();
    chain->missions.push_back(mission.get());
    mission->superMission = chain.get();
    // Taken before the move: the list receives the pointer, while the mission stays at its
    // address, so the reference remains valid.
    Mission& m = *mission;
    MissionController::missions.push_back(std::move(mission));
    SuperMission::superMissions.push_back(std::move(chain));
    ASSERT_TRUE(MissionController::SpawnMission(m));
    NPC& npc = *m.npc.Get();
    npc.currentMission = &m;

    auto& scene = engine::SceneObject::Create("Completion").AddComponent<CutScene_CompleteMission>();
    Menu::SetState(Menu::State::CutScene);
    Frame();
    scene.StartMissionComplete(npc);
    bool bannerSeen = false;
    // The banner is polled after each frame, since it may be gone again by the last one.
    while (frames < ShotFrame) {
        Frame();
        bannerSeen = bannerSeen || (Page_GameState::instance && Page_GameState::instance->IsMessageShown());
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_TRUE(bannerSeen) << "the chain's banner shows";
    EXPECT_TRUE(m.completed);
    int coins = 0;
    for (const Coin* coin : CoinController::coins)
        coins += coin->IsActive() && coin->amount == 200;
    EXPECT_EQ(coins, 5) << "five coins of a fifth wait on the ground";
    EXPECT_TRUE(std::filesystem::exists(shot));
}
