#pragma once

#include "WorldFixture.h"

#include "world/RegionController.h"
#include "world/Wonder.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/GameState_Save.h"

#include "engine/base/WallClock.h"
#include "engine/platform/FileSystem.h"

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadText(const engine::FileSystem::Path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Three cities in two regions, two of them visited, one line bought and one made in play.
class SaveWorldFixture : public WorldFixture {
protected:
    SaveWorldFixture()
    {
        // Two hours east of UTC, so every packed time shows the conversion.
        engine::WallClock::SetFixed(engine::DateTime::FromParts(2026, 3, 14, 9, 30, 0), 120);
        game::GameState::Init();
        game::RegionController::regions = {unlocked, locked};
        unlocked->arrived = true;
        denver = &MakeCity("Denver", 39.7f, -105);
        boston = &MakeCity("Boston", 42.4f, -71);
        oslo = &MakeCity("Oslo", 59.9f, 10.7f, locked);
        Join(*denver, *boston, 3).locked = false;
        Join(*boston, *oslo, 5).locked = true;
        Join(*denver, *oslo).generated = true;

        denver->numVisits = 2;
        denver->difficultyLevel = 1;
        denver->numCompletedRounds = 1;
        denver->currentRound = 1;
        denver->progressInRound = 3;
        denver->wrongAnswersInCurrentRound = 1;
        denver->wrongAnswersInRounds = {2};
        denver->timeWhenReadyAgain = engine::DateTime::FromParts(2026, 3, 14, 10);
        boston->numVisits = 1;
        boston->progressInRound = -1;
        boston->wrongAnswersInRounds = {0, 4};
        boston->timeWhenReadyAgain = engine::DateTime::FromParts(2026, 3, 14, 9);

        game::GameState::stage = game::GameState::Stage::TUTORIAL_STAGE2;
        game::GameState::SetMoney(150);
        game::GameState::SetGems(7);
        game::GameState::gemsEarnedButNotYetAdded = 2;
        game::GameState::SetNumTokens(4);
        game::GameState::numTotalStars = 12;
        game::GameState::level = 2;
        game::GameState::currentPlayerKM = 4200;
        game::GameState::solarLongitude = 33.5f;
        game::GameState::numSessions = 3;
        game::GameState::secondsPlayed = 600;
        game::GameState::lastDailyGift = engine::DateTime::FromParts(2026, 3, 13, 8);
        game::GameState::currentCity = boston;
        game::GameState::queuePrevCities = {denver, boston};
        game::GameState::acquiredTags = {"USA1", "x=y"};
        souvenir.timeOfLastCollect = engine::DateTime::FromParts(2026, 3, 1, 12);
        game::GameState::acquiredSouvenirs = {&souvenir};
    }

    ~SaveWorldFixture() override
    {
        game::RegionController::regions.clear();
        game::WonderController::Reset();
    }

    // A souvenir of the sheet whose model stands ready, so acquiring it loads nothing.
    static game::WonderInfo& AddSouvenir(const std::string& name)
    {
        auto& info = *game::WonderController::listWonderInfo.emplace_back(std::make_unique<game::WonderInfo>());
        info.name = name;
        auto& object = engine::SceneObject::Create(name);
        object.SetActive(false);
        auto& wonder = object.AddComponent<game::Wonder>();
        wonder.info = &info;
        info.wonder = &wonder;
        game::WonderController::listWonders.push_back(&wonder);
        return info;
    }

    engine::FileSystem::Path SavePath() const { return engine::FileSystem::DataPath("GameProfile1.txt"); }

    game::City* denver = nullptr;
    game::City* boston = nullptr;
    game::City* oslo = nullptr;
    game::WonderInfo& souvenir = AddSouvenir("Liberty");
};
