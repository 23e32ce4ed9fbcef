#include "core/GameState.h"

#include "core/Analytics.h"
#include "core/CharacterHooks.h"
#include "core/DependencyHooks.h"
#include "core/GameSettings.h"
#include "core/GameState_Load.h"
#include "core/GameState_Save.h"
#include "core/Hook.h"
#include "core/QuizHooks.h"
#include "core/SaveNotice.h"
#include "core/StatusBarHooks.h"
#include "core/WorldHooks.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

namespace {

// Each call is skipped while no status bar has filled the face.
template <class Call>
void StatusBar(Call call)
{
    if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
        call(*bar);
}

// A newer game's save loads as far as this one understands it, but its next save would drop the rest,
// so the file is copied aside first, as "<file>.v<version>".
void KeepNewerSave(SaveFile& store)
{
    const int64_t stored = store.GetLong("version");
    if (stored <= GameState::currentVersion)
        return;
    engine::Log::Warning("The save '" + store.FileName().string() + "' has a 'version' of " + std::to_string(stored)
        + ", newer than this game's " + std::to_string(GameState::currentVersion) + "; it loads as far as this game knows it");
    if (!store.KeepCopy(".v" + std::to_string(stored)))
        engine::Log::Error("The newer save '" + store.FileName().string() + "' could not be copied aside; the next save moves it aside");
}

} // namespace

int GameState::Sum(int value, int add)
{
    return int(std::clamp<int64_t>(int64_t {value} + add, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void GameState::Init()
{
    saveBoxProfiles = {};
    for (int i = 0; i < NumProfiles; ++i) {
        saveBoxProfiles[i].SetFileName(ProfileFileName(i));
        saveBoxProfiles[i].performChecksum = true;
    }
    currentProfileID = 0;
    saveBoxCurrent = &saveBoxProfiles[0];
}

std::string GameState::ProfileFileName(int profileID) { return "GameProfile" + std::to_string(profileID + 1) + ".txt"; }

void GameState::SaveGameState() { GameState_Save::SaveGameState(currentProfileID); }

bool GameState::LoadGameState(int user_id)
{
    currentProfileID = user_id;
    saveBoxCurrent = &saveBoxProfiles.at(std::size_t(user_id));
    // A missing or damaged file leaves the store empty, which the load refuses.
    saveBoxCurrent->Load(ProfileFileName(user_id), true);
    KeepNewerSave(*saveBoxCurrent);
    SaveNotice::Refresh(*saveBoxCurrent);
    return GameState_Load::LoadGameState(*saveBoxCurrent);
}

void GameState::SaveToFile()
{
    saveBoxCurrent->Save();
    SaveNotice::Refresh(*saveBoxCurrent);
}

void GameState::RetryFailedSave()
{
    if (!saveBoxCurrent->WriteFailed())
        return;
    // Filled afresh where the game allows it, else the store keeps what the last save point filled.
    GameState_Save::Fill(currentProfileID);
    SaveToFile();
}

void GameState::SaveToFile(std::string_view file_name) { saveBoxCurrent->SaveToFile(engine::FileSystem::DataPath(file_name)); }

void GameState::LoadFromFile(std::string_view file_name)
{
    saveBoxCurrent->DeleteAllKeys();
    saveBoxCurrent->Load(file_name, false);
}

void GameState::SetMoney(int m)
{
    money = m;
    StatusBar([](StatusBarHooks& bar) { bar.UpdateMoney(); });
}

void GameState::AddMoney(int add)
{
    money = Sum(money, add);
    StatusBar([](StatusBarHooks& bar) {
        bar.UpdateMoney();
        bar.PulseMoney();
    });
}

void GameState::SetGems(int gems)
{
    if (gems > numGems)
        StatusBar([](StatusBarHooks& bar) { bar.PulseGems(); });
    numGems = gems;
    StatusBar([](StatusBarHooks& bar) { bar.UpdateGems(); });
}

void GameState::AddGems(int add)
{
    numGems = Sum(numGems, add);
    StatusBar([add](StatusBarHooks& bar) {
        if (add > 0)
            bar.PulseGems();
        bar.UpdateGems();
    });
}

void GameState::SetNumTokens(int tokens)
{
    if (tokens == numTokens)
        return;
    StatusBar([tokens](StatusBarHooks& bar) {
        if (tokens == 0 || numTokens == 0)
            bar.ChangeColorOfTokens(tokens > 0);
        if (tokens > numTokens)
            bar.PulseTokens(tokens != numTokens + 1);
    });
    numTokens = tokens;
    StatusBar([](StatusBarHooks& bar) { bar.UpdateTokens(); });
}

void GameState::SetStars(int stars)
{
    numTotalStars = stars;
    StatusBar([](StatusBarHooks& bar) { bar.UpdateStars(); });
}

void GameState::AddStars(int add, bool gold)
{
    if (add <= 0) {
        numTotalStars = Sum(numTotalStars, add);
        StatusBar([](StatusBarHooks& bar) { bar.RefreshFromGameState(); });
        return;
    }
    int required = 0;
    const int first = GetNumStarsThisLevel(required);
    add = Sum(numTotalStars, add) - numTotalStars;
    numTotalStars += add;
    StatusBar([first, add, gold](StatusBarHooks& bar) {
        for (int i = first; i < first + add; ++i)
            bar.PulseStar(i, gold);
    });
}

void GameState::SetLevel(int l)
{
    level = l;
    StatusBar([](StatusBarHooks& bar) { bar.UpdateLevel(); });
}

// A level below 0 only comes from a damaged save; it needs no stars, like level 0.
int GameState::GetNumStarsOnLevel(int l)
{
    if (l < 0)
        return 0;
    return l < static_cast<int>(levelXPUpgrade.size()) ? levelXPUpgrade[l] : levelXPUpgradeMax;
}

// In closed form beyond the table, so a damaged level number makes neither a long loop nor an overflow.
int GameState::GetNumTotalStarsBeforeThisLevel()
{
    const int table = static_cast<int>(levelXPUpgrade.size());
    int64_t stars = 0;
    for (int l = 0; l < std::min(level, table); ++l)
        stars += levelXPUpgrade[l];
    if (level > table)
        stars += int64_t {level - table} * levelXPUpgradeMax;
    return static_cast<int>(std::min<int64_t>(stars, std::numeric_limits<int>::max()));
}

int GameState::GetNumStarsThisLevel(int& starsRequired)
{
    starsRequired = GetNumStarsOnLevel(level);
    return numTotalStars - GetNumTotalStarsBeforeThisLevel();
}

bool GameState::IsLevelComplete()
{
    int required = 0;
    return GetNumStarsThisLevel(required) >= required;
}

int GameState::LevelFromStars(int totalStars)
{
    const int table = static_cast<int>(levelXPUpgrade.size());
    int l = 1;
    int remaining = totalStars;
    while (l < table && remaining >= levelXPUpgrade[l]) {
        remaining -= levelXPUpgrade[l];
        ++l;
    }
    if (l == table)
        l += remaining / levelXPUpgradeMax;
    return l;
}

void GameState::SetCurrentCity(City& city)
{
    currentCity = &city;
    WorldHooks* world = Hook<WorldHooks>::Get();
    if (world)
        world->SetCurrentCountry(city);
    if (QuizHooks* quiz = Hook<QuizHooks>::Get())
        quiz->SetCurrentCity(city);
    Analytics::AddEvent("city_arrival", Analytics::SendEvent::ALWAYS, "city", world ? world->CityName(city) : "",
        "coins", GetMoney());
}

void GameState::AcquireTag(std::string_view name)
{
    acquiredTags.emplace_back(name);
    if (DependencyHooks* graph = Hook<DependencyHooks>::Get())
        graph->SetTagAcquired(name);
}

void GameState::SetAvatar(NPCInfo* info)
{
    if (info == avatar)
        return;
    avatar = info;
    CharacterHooks* character = Hook<CharacterHooks>::Get();
    if (info && character)
        character->ReplacePlayerModel(*info);
}

void GameState::SetSkinColor(engine::Rgba color)
{
    skinColor = color;
    if (CharacterHooks* character = Hook<CharacterHooks>::Get())
        character->SetPlayerSkinColor(color);
}

City* GameState::FallbackStartCity()
{
    WorldHooks* world = Hook<WorldHooks>::Get();
    if (!world)
        return nullptr;
    if (City* denver = world->FindCity("Denver"))
        return denver;
    City* first = world->FirstCity();
    engine::Log::Warning("No city 'Denver' in cities.csv; starting in '" + (first ? world->CityName(*first) : std::string())
        + "', the sheet's first city.");
    return first;
}

void GameState::TopUpPrevCities(City& city)
{
    const GameSettings* settings = GameSettings::Instance();
    const std::size_t wanted = std::size_t(std::max(settings ? settings->numPrevCitiesToStore : 0, 0));
    WorldHooks* world = Hook<WorldHooks>::Get();
    City* neighbour = world ? world->FirstNeighbour(city) : nullptr;
    if (world && !neighbour && queuePrevCities.size() < wanted)
        engine::Log::Warning("City '" + world->CityName(city) + "' has no connection; the previous cities stay short.");
    while (neighbour && queuePrevCities.size() < wanted) {
        queuePrevCities.push_back(neighbour);
        queuePrevCities.push_back(&city);
    }
    while (queuePrevCities.size() > wanted)
        queuePrevCities.pop_front();
}

void GameState::Reset()
{
    numTotalStars = 0;
    level = 0;
    stage = Stage::NOT_STARTED;
    tokenRegenSecondsPassed = 0;
    tokenRegenTime = {};
    day = 0;
    lastDailyGift = {};
    nextDailyChallenge = 0;
    timeOfNextPostcard = {};
    loadTime = {};
    videosWatchedSinceLastNag = 0;
    currency.clear();
    moneyEarnedButNotYetAdded = 0;
    gemsEarnedButNotYetAdded = 0;
    starsEarnedButNotYetAdded = 0;

    currentCity = nullptr;
    queuePrevCities.clear();
    solarLongitude = 0;
    startSolarLongitude = 0;
    currentPlayerKM = 0;
    acquiredTags.clear();
    acquiredSouvenirs.clear();
    items.clear();
    activeMissions.Clear();
    avatar = nullptr;
    skinColor = {0, 0, 0, 0};

    numSessions = 0;
    secondsPlayed = 0;
    distTravelled = 0;
    numQuestionsAnswered = 0;
    totalQuestionsAnswered = 0;
    totalWrongAnswers = 0;
    totalCloudsPuffed = 0;
    currentStreak = 0;
    highestStreak = 0;
    numCorrect1 = 0;
    numCorrect2 = 0;
    numCorrect3 = 0;

    isPlaying = false;
    showQuestionsOnGround = false;
    showConnections = false;
    showCitySpots = false;
    showObjectives = false;
    showConversations = false;
    canGlobeBeRotated = false;
    canBubblesBeDismissed = false;

    saveBoxProfiles = {};
    saveBoxCurrent = &saveBoxProfiles[0];
    currentProfileID = 0;
    SaveNotice::Reset();
    version = 0;
    is_loading = false;
    date = {};

    money = 0;
    numGems = 0;
    numTokens = 0;
}

} // namespace game
