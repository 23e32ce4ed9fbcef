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
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/SaveFile.h"
#include "core/Utils.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace game {

namespace {

constexpr int RoundPieces = 5;
// A completed round whose result the save does not hold counts as five wrong answers.
constexpr int UnstoredRoundResult = 5;
// Far above the rounds any city has, so a save from content with more rounds still reads whole.
constexpr int MaxStoredRounds = 100;

void ClearRounds(City& city)
{
    city.numCompletedRounds = 0;
    city.currentRound = 0;
    city.progressInRound = 0;
    city.numVisits = 0;
    city.unlocked = true;
}

// One piece of a city's rounds held to [lowest, highest]; outOfRange is set when it was not within.
int RoundPiece(const std::string& piece, int lowest, int highest, bool& outOfRange)
{
    const int64_t value = Utils::ParseLongWithDefault(piece, 0);
    const int64_t held = std::clamp<int64_t>(value, lowest, highest);
    outOfRange = outOfRange || held != value;
    return int(held);
}

// False when a number was out of the range a game can write; it is then read within it.
bool ReadRounds(City& city, const std::vector<std::string>& pieces)
{
    bool outOfRange = false;
    const int rounds = std::max(city.numRoundsAvailable, MaxStoredRounds);
    city.difficultyLevel = RoundPiece(pieces[0], 0, GameState::MaxCount, outOfRange);
    city.numCompletedRounds = RoundPiece(pieces[1], 0, rounds, outOfRange);
    city.currentRound = RoundPiece(pieces[2], 0, rounds, outOfRange);
    city.progressInRound = RoundPiece(pieces[3], -1, City::QuestionsPerRound, outOfRange);
    city.wrongAnswersInCurrentRound = RoundPiece(pieces[4], 0, City::QuestionsPerRound, outOfRange);
    city.roundIsWaitingForContinue = city.progressInRound < 0;
    city.wrongAnswersInRounds.clear();
    for (std::size_t i = RoundPieces; i < pieces.size(); ++i)
        city.wrongAnswersInRounds.push_back(RoundPiece(pieces[i], 0, City::NoResult, outOfRange));
    while (int(city.wrongAnswersInRounds.size()) < std::min(city.numRoundsAvailable, city.numCompletedRounds))
        city.wrongAnswersInRounds.push_back(UnstoredRoundResult);
    return !outOfRange;
}

} // namespace

void WorldSaveReader::Register()
{
    generatedLineCheck = nullptr;
    GameState_Load::SetStepReader(GameState_Load::Step::Cities, &LoadCities);
    GameState_Load::SetStepReader(GameState_Load::Step::Souvenirs, &LoadSouvenirs);
    GameState_Load::SetStepReader(GameState_Load::Step::Connections, &LoadConnections);
    GameState_Load::SetStepReader(GameState_Load::Step::Regions, &LoadRegions);
}

void WorldSaveReader::LoadCities(const SaveFile& load, GameState_Load::Context& context)
{
    std::string firstOutOfRange;
    int outOfRange = 0;
    for (City* city : CityController::listCities)
        if (!LoadCity(*city, load, context) && outOfRange++ == 0)
            firstOutOfRange = "city." + city->Object().Name();
    if (outOfRange > 0)
        engine::Log::Warning("The save's '" + firstOutOfRange + "' and " + std::to_string(outOfRange - 1)
            + " more cities hold round numbers no game reaches; they are read within range");
}

bool WorldSaveReader::LoadCity(City& city, const SaveFile& load, const GameState_Load::Context& context)
{
    ClearRounds(city);
    const std::string key = "city." + city.Object().Name();
    bool inRange = true;
    if (load.HasKey(key)) {
        const std::string value = load.GetString(key);
        if (value.empty())
            return true;
        city.numVisits = 1;
        const std::vector<std::string> pieces = Utils::Split(value, ',');
        if (pieces.size() < RoundPieces)
            return true;
        inRange = ReadRounds(city, pieces);
    }
    const std::string timeKey = key + ".time";
    city.timeWhenReadyAgain = load.HasKey(timeKey) ? engine::DateTime::FromBinary(load.GetLong(timeKey)) : context.now;
    if (city.sheet)
        if (auto* sheets = Hook<QuestionSheetHooks>::Get())
            sheets->ContinueAt(*city.sheet, city.progressInRound + City::QuestionsPerRound * city.currentRound);
    return inRange;
}

void WorldSaveReader::LoadSouvenirs(const SaveFile& load, GameState_Load::Context&)
{
    WonderController::UnacquireAllWonders();
    for (int i : load.PresentIndices("wonder.count", "wonder", ".name")) {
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
    for (int i : load.PresentIndices("connection.count", "connection"))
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
    if (city1 == city2) {
        engine::Log::Warning("The save's 'connection" + std::to_string(i) + "' joins " + pieces[0] + " to itself; dropped");
        return;
    }
    const std::string& status = pieces[2];
    Connection* connection = ConnectionController::FindConnection(*city1, *city2);
    if (!connection && status == "Generated" && generatedLineCheck && !generatedLineCheck(*city1, *city2)) {
        engine::Log::Warning("The save's 'connection" + std::to_string(i) + "' is a generated line " + pieces[0] + " - "
            + pieces[1] + " that no mission makes; dropped");
        return;
    }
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
