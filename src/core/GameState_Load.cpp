#include "core/GameState_Load.h"

#include "core/Analytics.h"
#include "core/DependencyHooks.h"
#include "core/GameState.h"
#include "core/GameState_Migrate.h"
#include "core/GameState_Save.h"
#include "core/Hook.h"
#include "core/StatusBarHooks.h"
#include "core/Utils.h"
#include "core/WorldHooks.h"

#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/platform/FileSystem.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

engine::DateTime ReadTime(const SaveFile& load, std::string_view key) { return engine::DateTime::FromBinary(load.GetLong(key)); }

// Counts, currencies and statistics: never below 0, and far enough under the type's limit that play
// can add to them.
int Count(const SaveFile& load, std::string_view key) { return load.GetIntInRange(key, 0, GameState::MaxCount); }

} // namespace

bool GameState_Load::LoadGameState(const SaveFile& load)
{
    GameState::is_loading = true;
    if (!ReadSessions(load))
        return Refuse();
    const int storedVersion = load.GetInt("version");
    Context context;
    ReadPlayerValues(load, context);
    Run(Step::CloudBowls, load, context);
    ReadCurrentCity(load);
    GameState::stage = GameState::Stage(load.GetIntInRange("stage", 0, int(GameState::Stage::LEVEL3)));
    ReadLevel();
    if (DependencyHooks* graph = Hook<DependencyHooks>::Get())
        graph->ResetAllAcquisitions();
    ReadStatistics(load);
    Run(Step::Avatar, load, context);
    GameState::nextDailyChallenge = Count(load, "next_daily_challenge_idx");
    GameState::timeOfNextPostcard = ReadTime(load, "next_daily_challenge_time");
    ReadTags(load);
    if (std::find(GameState::acquiredTags.begin(), GameState::acquiredTags.end(), "USA1") == GameState::acquiredTags.end()) {
        Analytics::AddEvent("tutorial_savegame_ignored", Analytics::SendEvent::ALWAYS);
        return Refuse();
    }
    Run(Step::Cities, load, context);
    ReadPrevCities(load);
    for (Step step : {Step::ClearCollectibles, Step::Trunk, Step::Souvenirs, Step::Connections, Step::Regions, Step::Achievements})
        Run(step, load, context);
    const bool migrated = storedVersion < GameState::currentVersion;
    if (migrated)
        GameState_Migrate::Migrate(load);
    else
        for (Step step : {Step::Items, Step::Missions, Step::Characters, Step::Reservations})
            Run(step, load, context);
    Finish(migrated);
    return true;
}

// The load rebuilds the game as it reads and refuses some files only half way, so the quick save is
// checked whole first: a missing, damaged or refused file leaves the game and its store as they are,
// and the next save cannot write a half-loaded game over the player's.
bool GameState_Load::QuickLoad(const std::function<void()>& beforeRebuild)
{
    const std::string name(GameState_Save::QuickSaveFileName);
    SaveFile quick;
    const bool read = engine::FileSystem::Exists(engine::FileSystem::DataPath(name)) && quick.Load(name, false);
    std::string refusal;
    if (!read)
        refusal = "is missing or damaged";
    else if (!quick.HasKey("stat.sessions") || quick.GetLong("stat.sessions") == 0)
        refusal = "has no sessions";
    else if (!HasTag(quick, "USA1"))
        refusal = "is from before the tutorial's end";
    if (!refusal.empty()) {
        engine::Log::Error("The quick save " + name + " " + refusal + "; the game stays as it is");
        return false;
    }
    if (beforeRebuild)
        beforeRebuild();
    GameState::LoadFromFile(name);
    return LoadGameState(*GameState::saveBoxCurrent);
}

bool GameState_Load::HasTag(const SaveFile& load, std::string_view tag)
{
    const auto present = load.PresentIndices("tag.count", "tag");
    return std::ranges::any_of(present, [&](int i) { return load.GetString("tag" + std::to_string(i)) == tag; });
}

bool GameState_Load::ReadSessions(const SaveFile& load)
{
    if (!load.HasKey("stat.sessions") || load.GetLong("stat.sessions") == 0)
        return false;
    GameState::numSessions = std::min(load.GetIntInRange("stat.sessions", 1, GameState::MaxCount) + 1, GameState::MaxCount);
    return true;
}

void GameState_Load::ReadPlayerValues(const SaveFile& load, Context& context)
{
    context.now = engine::WallClock::Now();
    GameState::date = ReadTime(load, "timestamp");
    context.secondsAway = context.now.SecondsSince(GameState::date);
    GameState::SetMoney(Count(load, "money"));
    GameState::SetStars(load.GetIntInRange("stars", 0, GameState::MaxStars));
    GameState::SetGems(Count(load, "gems"));
    GameState::SetNumTokens(Count(load, "tokens"));
    GameState::tokenRegenSecondsPassed = Count(load, "tokenregensecs");
    GameState::tokenRegenTime = std::min(ReadTime(load, "tokenregentime"), context.now);
    GameState::lastDailyGift = ReadTime(load, "lastdailygift");
}

void GameState_Load::ReadCurrentCity(const SaveFile& load)
{
    WorldHooks* world = Hook<WorldHooks>::Get();
    if (!world)
        return;
    const std::string name = load.GetString("city");
    City* city = world->FindCity(name);
    if (!city) {
        Utils::LogError("Trying to start player in city '" + name
            + "', but did not find it in cities.csv. Starting in Denver instead.");
        city = GameState::FallbackStartCity();
    }
    GameState::currentCity = city;
}

// The stored level is not trusted: the stars decide it.
void GameState_Load::ReadLevel() { GameState::SetLevel(GameState::LevelFromStars(GameState::numTotalStars)); }

void GameState_Load::ReadStatistics(const SaveFile& load)
{
    GameState::currentPlayerKM = Count(load, "km");
    GameState::solarLongitude = load.GetFloat("solarlongitude");
    GameState::distTravelled = Count(load, "stat.dist");
    GameState::numQuestionsAnswered = Count(load, "stat.questions");
    GameState::secondsPlayed = Count(load, "stat.seconds");
    GameState::totalQuestionsAnswered = Count(load, "stat.totalanswers");
    GameState::totalWrongAnswers = Count(load, "stat.totalwronganswers");
    GameState::totalCloudsPuffed = Count(load, "stat.cloudspopped");
    GameState::currentStreak = Count(load, "stat.currentstreak");
    GameState::highestStreak = Count(load, "stat.higheststreak");
    GameState::videosWatchedSinceLastNag = Count(load, "videos_watched_since_nag");
}

void GameState_Load::ReadTags(const SaveFile& load)
{
    GameState::acquiredTags.clear();
    for (int i : load.PresentIndices("tag.count", "tag"))
        GameState::AcquireTag(load.GetString("tag" + std::to_string(i)));
}

void GameState_Load::ReadPrevCities(const SaveFile& load)
{
    GameState::queuePrevCities.clear();
    WorldHooks* world = Hook<WorldHooks>::Get();
    if (!world)
        return;
    for (int k : load.PresentIndices("prevcities", "prevcity", "", 1))
        if (City* city = world->FindCity(load.GetString("prevcity" + std::to_string(k))))
            GameState::queuePrevCities.push_back(city);
    if (GameState::currentCity)
        GameState::TopUpPrevCities(*GameState::currentCity);
}

void GameState_Load::Finish(bool migrated)
{
    GameState::is_loading = false;
    const bool firstStage = GameState::stage == GameState::Stage::TUTORIAL_STAGE1;
    GameState::showQuestionsOnGround = !firstStage;
    GameState::showConnections = !firstStage;
    GameState::canGlobeBeRotated = !firstStage;
    GameState::showCitySpots = !firstStage;
    GameState::showConversations = true;
    GameState::canBubblesBeDismissed = !firstStage && GameState::stage != GameState::Stage::TUTORIAL_STAGE2;
    if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
        bar->RefreshFromGameState();
    GameState::version = GameState::currentVersion;
    GameState::loadTime = engine::WallClock::Now();
    migration = migrated;
}

bool GameState_Load::Refuse()
{
    GameState::is_loading = false;
    return false;
}

void GameState_Load::Run(Step step, const SaveFile& load, Context& context)
{
    if (Reader reader = readers[std::size_t(step)])
        reader(load, context);
}

void GameState_Load::SetStepReader(Step step, Reader reader) { readers.at(std::size_t(step)) = reader; }

void GameState_Load::Reset()
{
    readers = {};
    migration = false;
}

} // namespace game
