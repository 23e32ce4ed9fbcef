#include "world/WorldReset.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/ConnectionController.h"
#include "world/GeoManager.h"
#include "world/QuestionSheetHooks.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"
#include "world/WonderController.h"

#include "core/DependencyHooks.h"
#include "core/GameState.h"
#include "core/GameState_Reset.h"
#include "core/Hook.h"

#include "engine/base/WallClock.h"

#include <algorithm>

namespace game {

namespace {

constexpr const char* StartRegion = "USA";

void ResetCity(City& city, engine::DateTime now)
{
    city.timeWhenReadyAgain = now;
    city.numVisits = 0;
    city.unlocked = true;
    city.progressInRound = 0;
    city.numCompletedRounds = 0;
    city.currentRound = 0;
    city.wrongAnswersInCurrentRound = 0;
    city.roundIsWaitingForContinue = false;
    city.wrongAnswersInRounds.assign(std::size_t(std::max(city.numRoundsAvailable, 0)), City::NoResult);
    if (city.sheet)
        if (auto* sheets = Hook<QuestionSheetHooks>::Get())
            sheets->ContinueAt(*city.sheet, 0);
}

} // namespace

void WorldReset::Register()
{
    GameState_Reset::SetStepResetter(GameState_Reset::Step::Cities, &ResetCities);
    GameState_Reset::SetStepResetter(GameState_Reset::Step::Souvenirs, &ResetSouvenirs);
    GameState_Reset::SetStepResetter(GameState_Reset::Step::Connections, &ResetConnections);
    GameState_Reset::SetStepResetter(GameState_Reset::Step::Regions, &ResetRegions);
    GameState_Reset::SetStepResetter(GameState_Reset::Step::GroundSpots, &GeoManager::ReleaseAllGeoSpots);
}

void WorldReset::ResetCities()
{
    const engine::DateTime now = engine::WallClock::Now();
    for (City* city : CityController::listCities)
        ResetCity(*city, now);
    if (GameState::currentCity)
        GameState::currentCity->numVisits = 1;
}

void WorldReset::ResetSouvenirs()
{
    WonderController::HideAllSouvenirs();
    WonderController::UnacquireAllWonders();
}

void WorldReset::ResetConnections()
{
    ConnectionController::DeleteGeneratedConnections(false);
    for (Connection* connection : ConnectionController::listConnections)
        connection->locked = connection->unlockPrice > 0;
}

void WorldReset::ResetRegions()
{
    for (Region* region : RegionController::regions) {
        region->unlocked = false;
        region->arrived = false;
    }
    if (Region* start = RegionController::FindRegion(StartRegion))
        start->unlocked = true;
    CityController::InvalidateAllPrecalculatedRoutes();
    RegionLock::RefreshAll();
    if (DependencyHooks* graph = Hook<DependencyHooks>::Get())
        graph->SetRegionAcquired(StartRegion);
}

} // namespace game
