#include "PlayFixture.h"

#include "missions/Mission.h"
#include "missions/MissionController.h"

#include "characters/FollowController.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/Region.h"
#include "world/RegionController.h"

#include "core/AppState.h"

#include "engine/platform/FileSystem.h"

#include <algorithm>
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

// The regions nearest the player by connections, locked or not, in the order a search from the player's
// city first enters them: opened in place of the first ones in list order, which no connection joins to
// the start region, so that the chains under way lie where the bot can travel.
std::vector<game::Region*> NearestLockedRegions(game::City& from, size_t count)
{
    std::vector<game::Region*> found;
    std::vector<game::City*> queue {&from};
    for (size_t i = 0; i < queue.size() && found.size() < count; ++i)
        for (const game::Connection* connection : queue[i]->connections) {
            game::City* other = connection ? connection->GetOtherCity(queue[i]) : nullptr;
            if (!other || std::find(queue.begin(), queue.end(), other) != queue.end())
                continue;
            queue.push_back(other);
            game::Region* region = other->region;
            if (region && !region->unlocked && std::find(found.begin(), found.end(), region) == found.end()
                && found.size() < count)
                found.push_back(region);
        }
    return found;
}

// The first types of the catalogue that are worn, or carried (neither hats nor souvenir pieces).
std::vector<game::ItemType*> ItemTypes(bool wearable, size_t count)
{
    std::vector<game::ItemType*> found;
    for (const auto& type : game::ItemController::itemTypes)
        if (found.size() < count && type->wearable == wearable && !type->isWonderPiece)
            found.push_back(type.get());
    return found;
}

// A hat on the avatar's head, put on as the trunk puts it on.
void WearHat(game::ItemType& type)
{
    type.Acquire();
    game::Item* hat = game::ItemController::CreateItem(type, game::GameState::currentCity->geopos, 0.4f);
    ASSERT_NE(hat, nullptr);
    if (engine::Node* head = hat->GetPivot("PivotHead"))
        hat->SetAnchorAsControlPivot(*head);
    hat->state = game::Item::State::EQUIPPED;
}

} // namespace

// The game the mid-game soak starts from, written by the game's own writer: past the tutorial, several
// regions open, two chains under way, two items in the follower line, a hat worn and enough sessions for the rate prompt. The soak's set-up runs it
// with GLOBETRAIL_SOAK_SAVE_DIR set and finds the data folder there; alone it keeps to its own folder.
TEST_F(SoakSave, AGameUnderWayIsWrittenAndLoadsBack)
{
    ASSERT_TRUE(loaded);
    ASSERT_NE(game::GameState::currentCity, nullptr);
    const auto opened = NearestLockedRegions(*game::GameState::currentCity, OpenRegions);
    ASSERT_EQ(opened.size(), size_t(OpenRegions));
    for (game::Region* region : opened)
        region->unlocked = true;
    game::CityController::InvalidateAllPrecalculatedRoutes();
    game::MissionController::SpawnNewMissionMaybe(false);
    const auto starts = ChainStarts();
    ASSERT_GE(starts.size(), 2u);
    const std::string underWay[] = {starts[0]->title, starts[1]->title};
    for (game::Mission* start : {starts[0], starts[1]})
        game::MissionController::StartMission(*start);
    const auto carried = ItemTypes(false, 2);
    const auto hats = ItemTypes(true, 1);
    ASSERT_EQ(carried.size(), 2u);
    ASSERT_EQ(hats.size(), 1u);
    for (game::ItemType* type : carried) {
        game::Item* item = game::ItemController::CreateItem(*type, *game::GameState::currentCity, 0.2f);
        ASSERT_NE(item, nullptr) << type->name;
        item->MoveToFollowers();
    }
    WearHat(*hats[0]);
    // The catalogue is made afresh by the restart: the types are found again by name.
    const std::string carriedNames[] = {carried[0]->name, carried[1]->name};
    const std::string hatName = hats[0]->name;
    game::AppState::SetInt(game::AppState::Keys::sessions, 4);
    game::GameState::SaveGameState();

    Restart();
    ASSERT_TRUE(LoadSave());
    for (const std::string& title : underWay) {
        const game::Mission* mission = game::MissionController::FindMissionByTitle(title);
        EXPECT_TRUE(mission && mission->in_progress) << title;
    }
    for (const std::string& name : carriedNames) {
        const game::ItemType* type = game::ItemController::FindItemTypeByName(name);
        EXPECT_TRUE(type && game::FollowController::FindItemInQueue(*type)) << name;
    }
    const game::Item* hat = game::ItemController::FindEquippedHat();
    ASSERT_TRUE(hat && hat->type);
    EXPECT_EQ(hat->type->name, hatName);
    if (const char* target = std::getenv("GLOBETRAIL_SOAK_SAVE_DIR")) {
        std::filesystem::remove_all(target);
        std::filesystem::copy(engine::FileSystem::DataFolder(), target, std::filesystem::copy_options::recursive);
    }
}
