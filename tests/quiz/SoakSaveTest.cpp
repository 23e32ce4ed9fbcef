#include "PlayFixture.h"

#include "missions/Mission.h"
#include "missions/MissionController.h"

#include "world/Region.h"
#include "world/RegionController.h"

#include "core/AppState.h"

#include "engine/platform/FileSystem.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

using SoakSave = play::PlayFixture;

constexpr int OpenRegions = 4;

// The first missions of chains on offer in the open regions.
std::vector<game::Mission*> ChainStarts()
{
    std::vector<game::Mission*> starts;
    for (const auto& mission : game::MissionController::missions)
        if (mission->IsStartMission() && mission->available && !mission->completed && mission->pickupCity
            && !mission->pickupCity->IsRegionLocked())
            starts.push_back(mission.get());
    return starts;
}

} // namespace

// The game the mid-game soak starts from, written by the game's own writer: past the tutorial, several
// regions open, two chains under way and enough sessions for the rate prompt. The soak's set-up runs it
// with GLOBETRAIL_SOAK_SAVE_DIR set and finds the data folder there; alone it keeps to its own folder.
TEST_F(SoakSave, AGameUnderWayIsWrittenAndLoadsBack)
{
    ASSERT_TRUE(loaded);
    for (int i = 0; i < OpenRegions && i < int(game::RegionController::regions.size()); ++i)
        game::RegionController::regions[size_t(i)]->unlocked = true;
    game::MissionController::SpawnNewMissionMaybe(false);
    const auto starts = ChainStarts();
    ASSERT_GE(starts.size(), 2u);
    const std::string underWay[] = {starts[0]->title, starts[1]->title};
    for (game::Mission* start : {starts[0], starts[1]})
        game::MissionController::StartMission(*start);
    game::AppState::SetInt(game::AppState::Keys::sessions, 4);
    game::GameState::SaveGameState();

    Restart();
    ASSERT_TRUE(LoadSave());
    for (const std::string& title : underWay) {
        const game::Mission* mission = game::MissionController::FindMissionByTitle(title);
        EXPECT_TRUE(mission && mission->in_progress) << title;
    }
    if (const char* target = std::getenv("GLOBETRAIL_SOAK_SAVE_DIR")) {
        std::filesystem::remove_all(target);
        std::filesystem::copy(engine::FileSystem::DataFolder(), target, std::filesystem::copy_options::recursive);
    }
}
