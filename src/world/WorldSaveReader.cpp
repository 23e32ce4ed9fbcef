#include "world/WorldSaveReader.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/ConnectionController.h"
#include "world/QuestionSheetHooks.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/DependencyHooks.h"
#include "core/Hook.h"
#include "core/SaveFile.h"
#include "core/Utils.h"

#include "engine/base/Log.h"

#include <string>

namespace game {

namespace {

constexpr int RoundPieces = 5;
// A completed round whose result the save does not hold counts as five wrong answers.
constexpr int UnstoredRoundResult = 5;

void ClearRounds(City& city)
{
    city.numCompletedRounds = 0;
    city.currentRound = 0;
    city.progressInRound = 0;
    city.numVisits = 0;
    city.unlocked = true;
}

void ReadRounds(City& city, const std::vector<std::string>& pieces)
{
    city.difficultyLevel = Utils::ParseIntWithDefault(pieces[0], 0);
    city.numCompletedRounds = Utils::ParseIntWithDefault(pieces[1], 0);
    city.currentRound = Utils::ParseIntWithDefault(pieces[2], 0);
    city.progressInRound = Utils::ParseIntWithDefault(pieces[3], 0);
    city.wrongAnswersInCurrentRound = Utils::ParseIntWithDefault(pieces[4], 0);
    city.roundIsWaitingForContinue = city.progressInRound < 0;
    city.wrongAnswersInRounds.clear();
    for (std::size_t i = RoundPieces; i < pieces.size(); ++i)
        city.wrongAnswersInRounds.push_back(Utils::ParseIntWithDefault(pieces[i], 0));
    while (int(city.wrongAnswersInRounds.size()) < std::min(city.numRoundsAvailable, city.numCompletedRounds))
        city.wrongAnswersInRounds.push_back(UnstoredRoundResult);
}

} // namespace

void WorldSaveReader::Register()
{
    GameState_Load::SetStepReader(GameState_Load::Step::Cities, &LoadCities);
    GameState_Load::SetStepReader(GameState_Load::Step::Souvenirs, &LoadSouvenirs);
    GameState_Load::SetStepReader(GameState_Load::Step::Connections, &LoadConnections);
    GameState_Load::SetStepReader(GameState_Load::Step::Regions, &LoadRegions);
}

void WorldSaveReader::LoadCities(const SaveFile& load, GameState_Load::Context& context)
{
    for (City* city : CityController::listCities)
        LoadCity(*city, load, context);
}

void WorldSaveReader::LoadCity(City& city, const SaveFile& load, const GameState_Load::Context& context)
{
    ClearRounds(city);
    const std::string key = "city." + city.Object().Name();
    if (load.HasKey(key)) {
        const std::string value = load.GetString(key);
        if (value.empty())
            return;
        city.numVisits = 1;
        const std::vector<std::string> pieces = Utils::Split(value, ',');
        if (pieces.size() < RoundPieces)
            return;
        ReadRounds(city, pieces);
    }
    const std::string timeKey = key + ".time";
    city.timeWhenReadyAgain = load.HasKey(timeKey) ? engine::DateTime::FromBinary(load.GetLong(timeKey)) : context.now;
    if (city.sheet)
        if (auto* sheets = Hook<QuestionSheetHooks>::Get())
            sheets->ContinueAt(*city.sheet, city.progressInRound + City::QuestionsPerRound * city.currentRound);
}

void WorldSaveReader::LoadSouvenirs(const SaveFile& load, GameState_Load::Context&)
{
    WonderController::UnacquireAllWonders();
    const int count = load.GetInt("wonder.count");
    for (int i = 0; i < count; ++i) {
        const std::string key = "wonder" + std::to_string(i);
        // A souvenir no longer in the content is dropped without a word.
        WonderInfo* info = WonderController::FindWonderByName(load.GetString(key + ".name"));
        if (!info)
            continue;
        WonderController::AcquireWonder(*info, false, false);
        info->SetIncomeTimer(load.GetLong(key + ".time"));
    }
    WonderController::HideAllSouvenirs();
}

void WorldSaveReader::LoadConnections(const SaveFile& load, GameState_Load::Context&)
{
    for (Connection* connection : ConnectionController::listConnections) {
        connection->tagged = false;
        connection->locked = connection->unlockPrice > 0;
    }
    const int count = load.GetInt("connection.count");
    for (int i = 0; i < count; ++i)
        LoadConnection(load, i);
    ConnectionController::DeleteGeneratedConnections(true);
}

void WorldSaveReader::LoadConnection(const SaveFile& load, int i)
{
    const std::vector<std::string> pieces = Utils::Split(load.GetString("connection" + std::to_string(i)), ',');
    if (pieces.size() != 3) {
        engine::Log::Error("Game-state error: Bad format in connection " + std::to_string(i));
        return;
    }
    City* city1 = CityController::FindCityByName(pieces[0]);
    City* city2 = CityController::FindCityByName(pieces[1]);
    if (!city1 || !city2) {
        engine::Log::Error("Game-state error: Unknown city in connection " + std::to_string(i));
        return;
    }
    const std::string& status = pieces[2];
    Connection* connection = ConnectionController::FindConnection(*city1, *city2);
    if (!connection && status == "Generated") {
        connection = ConnectionController::CreateNewConnection(*city1, *city2, 0);
        if (connection)
            connection->generated = true;
    }
    if (!connection) {
        engine::Log::Error("Game-state error: Connection " + std::to_string(i) + " not found");
        return;
    }
    connection->tagged = true;
    connection->locked = connection->unlockPrice > 0 && status != "Unlocked" && status != "Generated";
}

void WorldSaveReader::LoadRegions(const SaveFile& load, GameState_Load::Context&)
{
    DependencyHooks* graph = Hook<DependencyHooks>::Get();
    for (Region* region : RegionController::regions) {
        const std::string value = load.GetString("region." + region->Object().Name());
        region->arrived = value == "Arrived";
        region->unlocked = value == "Unlocked" || region->arrived;
        if (region->unlocked && graph)
            graph->SetRegionAcquired(region->Object().Name());
    }
    RegionLock::RefreshAll();
    CityController::InvalidateAllPrecalculatedRoutes();
}

} // namespace game
