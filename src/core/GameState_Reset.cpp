#include "core/GameState_Reset.h"

#include "core/DependencyHooks.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/PostcardClockHooks.h"
#include "core/StatusBarHooks.h"
#include "core/WorldHooks.h"

#include "engine/base/WallClock.h"

namespace game {

namespace {

// The new player's skin, (255, 130, 124) in bytes, until an avatar is chosen.
constexpr engine::Rgba StartSkinColor {1.0f, 130.0f / 255.0f, 124.0f / 255.0f, 1.0f};

City* StartCity(WorldHooks& world)
{
    const GameSettings* settings = GameSettings::Instance();
    City* city = settings ? world.FindCity(settings->startCity) : nullptr;
    return city ? city : GameState::FallbackStartCity();
}

} // namespace

void GameState_Reset::ResetGameState(int user_id)
{
    ResetPlayerValues(user_id);
    Run(Step::Cities);
    GameState::nextDailyChallenge = 0;
    if (PostcardClockHooks* postcard = Hook<PostcardClockHooks>::Get())
        postcard->ForgetChoice();
    Run(Step::Souvenirs);
    GameState::queuePrevCities.clear();
    if (GameState::currentCity)
        GameState::TopUpPrevCities(*GameState::currentCity);
    Run(Step::Characters);
    GameState::activeMissions.Clear();
    Run(Step::Missions);
    Run(Step::Connections);
    Run(Step::Regions);
    GameState::items.clear();
    Run(Step::Items);
    ResetShowFlags();
    for (Step step : {Step::Trunk, Step::GroundSpots, Step::GroundPickups, Step::Achievements})
        Run(step);
    if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
        bar->RefreshFromGameState();
}

void GameState_Reset::ResetPlayerValues(int user_id)
{
    const GameSettings* settings = GameSettings::Instance();
    const engine::DateTime now = engine::WallClock::Now();
    GameState::version = GameState::currentVersion;
    WorldHooks* world = Hook<WorldHooks>::Get();
    GameState::currentCity = world ? StartCity(*world) : nullptr;
    GameState::SetMoney(settings ? settings->moneyFromStart : 0);
    GameState::SetGems(settings ? settings->gemsFromStart : 0);
    GameState::SetStars(0);
    GameState::moneyEarnedButNotYetAdded = 0;
    GameState::SetLevel(1);
    GameState::SetNumTokens(settings ? settings->tokenFromStart : 0);
    GameState::tokenRegenTime = now;
    GameState::lastDailyGift = now;
    GameState::currentPlayerKM = 0;
    GameState::secondsPlayed = 0;
    GameState::currentProfileID = user_id;
    GameState::stage = GameState::Stage::NOT_STARTED;
    // The day cycle starts at the start city's longitude.
    GameState::startSolarLongitude = world && GameState::currentCity ? world->Longitude(*GameState::currentCity) : 0;
    GameState::solarLongitude = GameState::startSolarLongitude;
    GameState::day = 1;
    GameState::numSessions = 1;
    ResetStatistics();
    GameState::acquiredTags.clear();
    if (DependencyHooks* graph = Hook<DependencyHooks>::Get())
        graph->ResetAllAcquisitions();
    GameState::avatar = nullptr;
    GameState::skinColor = StartSkinColor;
}

void GameState_Reset::ResetStatistics()
{
    GameState::distTravelled = 0;
    GameState::numQuestionsAnswered = 0;
    GameState::totalQuestionsAnswered = 0;
    GameState::totalWrongAnswers = 0;
    GameState::totalCloudsPuffed = 0;
    GameState::currentStreak = 0;
    GameState::highestStreak = 0;
}

void GameState_Reset::ResetShowFlags()
{
    GameState::showQuestionsOnGround = false;
    GameState::showConnections = false;
    GameState::canGlobeBeRotated = true;
    GameState::showCitySpots = false;
    GameState::showConversations = true;
    GameState::canBubblesBeDismissed = false;
}

void GameState_Reset::Run(Step step)
{
    if (Resetter resetter = resetters[std::size_t(step)])
        resetter();
}

void GameState_Reset::SetStepResetter(Step step, Resetter resetter) { resetters.at(std::size_t(step)) = resetter; }

void GameState_Reset::Reset() { resetters = {}; }

} // namespace game
