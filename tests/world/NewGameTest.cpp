#include "SaveWorldFixture.h"

#include "core/GameState_Reset.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using game::GameState;

// A played world, as the small save shows it, set back to a new game.
class NewGameTest : public SaveWorldFixture {
protected:
    NewGameTest()
    {
        usa = &MakeRegion("USA", false);
        game::RegionController::regions.push_back(usa);
        settings.startCity = "Boston";
        settings.moneyFromStart = 500;
        settings.gemsFromStart = 5;
        settings.tokenFromStart = 10;
        settings.numPrevCitiesToStore = 3;
        game::WonderController::AcquireWonder(souvenir, false, false);
        oslo->numRoundsAvailable = 3;
        GameState::showConnections = true;
        GameState::canGlobeBeRotated = false;
        GameState::gemsEarnedButNotYetAdded = 0;
        game::GameState_Reset::ResetGameState(0);
    }

    game::GameSettings& settings = engine::SceneObject::Create("Settings").AddComponent<game::GameSettings>();
    game::Region* usa = nullptr;
};

TEST_F(NewGameTest, EverythingStandsAsANewGame)
{
    const auto prev = std::vector<game::City*>(GameState::queuePrevCities.begin(), GameState::queuePrevCities.end());
    const std::vector<std::pair<const char*, std::function<bool()>>> postconditions {
        {"starts in the start city, visited once", [&] { return GameState::currentCity == boston && boston->numVisits == 1; }},
        {"other cities unvisited", [&] { return denver->numVisits == 0 && oslo->numVisits == 0; }},
        {"one result of 100 per available round",
            [&] {
                return denver->wrongAnswersInRounds == std::vector<int>(2, 100) && oslo->wrongAnswersInRounds == std::vector<int>(3, 100);
            }},
        {"rounds back to the first", [&] { return denver->numCompletedRounds == 0 && denver->currentRound == 0 && denver->progressInRound == 0; }},
        {"previous cities: the start city and its first neighbour, alternately, the start city last",
            [&] { return prev == std::vector<game::City*> {boston, denver, boston}; }},
        {"the starting purse", [] { return GameState::GetMoney() == 500 && GameState::GetNumGems() == 5 && GameState::GetNumTokens() == 10; }},
        {"level 1, no star", [] { return GameState::level == 1 && GameState::numTotalStars == 0; }},
        {"no tag, first session, first day", [] { return GameState::acquiredTags.empty() && GameState::numSessions == 1 && GameState::day == 1; }},
        {"no souvenir", [&] { return GameState::acquiredSouvenirs.empty() && !souvenir.acquired; }},
        {"no generated line", [&] { return !game::ConnectionController::FindConnection(*denver, *oslo); }},
        {"bought lines locked again", [&] { return game::ConnectionController::FindConnection(*denver, *boston)->locked; }},
        {"only USA open", [&] { return usa->unlocked && !unlocked->unlocked && !unlocked->arrived && !locked->unlocked; }},
        {"the day cycle at the start city", [] { return GameState::solarLongitude == -71 && GameState::startSolarLongitude == -71; }},
        {"the new player's skin", [] { return GameState::skinColor == engine::Rgba {1, 130.0f / 255, 124.0f / 255, 1}; }},
        {"no avatar", [] { return GameState::avatar == nullptr; }},
        {"stage not started, current version", [] {
             return GameState::stage == GameState::Stage::NOT_STARTED && GameState::version == GameState::currentVersion;
         }},
        {"show flags of a new game",
            [] {
                return !GameState::showQuestionsOnGround && !GameState::showConnections && GameState::canGlobeBeRotated
                    && !GameState::showCitySpots && GameState::showConversations && !GameState::canBubblesBeDismissed;
            }},
    };
    for (const auto& [name, holds] : postconditions)
        EXPECT_TRUE(holds()) << name;
}

TEST_F(NewGameTest, AStartCityNoLongerInTheSheetFallsBackToDenverThenTheFirstCity)
{
    settings.startCity = "Atlantis";
    game::GameState_Reset::ResetGameState(0);
    EXPECT_EQ(GameState::currentCity, denver);

    denver->Object().SetName("Denver, old");
    engine::Log::Capture log;
    game::GameState_Reset::ResetGameState(0);
    EXPECT_EQ(GameState::currentCity, denver) << "the sheet's first city";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No city 'Denver'"));
}

} // namespace
