/*
 * Gives tests a shipped game that can be played, shut down and started again within one process.
 * Start brings the game to its ready state, Play changes the state as a session would, and
 * Snapshot turns it into named strings, so that states on either side of a Restart can be compared
 * key by key. Play and Snapshot work on the game's statics and world lists, so they need a Start
 * that has succeeded.
 */
#pragma once

#include "ShippedGame.h"
#include "TestRuntime.h"

#include "core/GameState_Load.h"
#include "core/GameState_Reset.h"
#include "progression/Achievement.h"
#include "world/City.h"
#include "world/Connection.h"
#include "world/WonderInfo.h"

#include <map>
#include <string>

namespace game {

// The shipped game started headless to its title page, quit and started again over the same data folder.
class SaveGameRun : public TestRuntime {
protected:
    SaveGameRun() { Start(); }
    ~SaveGameRun() override
    {
        runtime.reset();
        ResetGameStatics();
    }

    // A void method of its own, because ASSERT_TRUE returns from the function it stands in, which
    // a constructor does not allow. A failed assertion leaves only Start, so its caller carries
    // on.
    void Start()
    {
        RegisterGameComponents();
        ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
        for (int frame = 0; frame < 600 && !Loader::isReady; ++frame)
            Step();
        ASSERT_TRUE(Loader::isReady);
        // Runs only once the loader is ready, after the world's lists have been loaded.
        GameState::Init();
    }

    void Restart()
    {
        // The old runtime must be gone before the statics are reset and the new one is made;
        // assigning the new one directly would build it while the old one still lived. The
        // engine's systems are installed before Start uses them.
        runtime.reset();
        ResetForNextRun();
        runtime = std::make_unique<engine::Runtime>();
        engine::EngineSystems::Install();
        Start();
    }

    // What the player has made of the new game in one session.
    static void Play()
    {
        GameState::AcquireTag("USA1");
        GameState::stage = GameState::Stage::LEVEL1;
        GameState::AddMoney(250);
        GameState::AddGems(3);
        GameState::SetNumTokens(7);
        GameState::AddStars(12, true);
        GameState::AddKilometers(2600);
        GameState::distTravelled = 2600;
        GameState::totalQuestionsAnswered = 5;
        GameState::totalWrongAnswers = 2;
        City& newYork = *CityController::FindCityByName("New York");
        // The city being left is queued before SetCurrentCity replaces it. Pushing first also
        // means pop_front never meets an empty queue, and the queue keeps its length.
        GameState::queuePrevCities.push_back(GameState::currentCity);
        GameState::queuePrevCities.pop_front();
        GameState::SetCurrentCity(newYork);
        newYork.numVisits = 1;
        newYork.numCompletedRounds = 1;
        newYork.currentRound = 1;
        newYork.wrongAnswersInRounds[0] = 2;
        // An hour ahead, so the city is still waiting when the game is started again.
        newYork.timeWhenReadyAgain = engine::WallClock::Now().AddSeconds(3600);
        // Needs at least two regions in the list, just as the lines below need a wonder and an
        // achievement.
        RegionController::regions[1]->unlocked = true;
        WonderController::AcquireWonder(*WonderController::listWonderInfo.front(), false, false);
        Achievement::All()[0].state = Achievement::State::CLAIMED;
        Achievement::FindAchievementByCategory(Achievement::Category::VISIT_EUROPE)->state = Achievement::State::UNLOCKED;
    }

    // Every value the save carries, by name.
    static std::map<std::string, std::string> Snapshot()
    {
        // Floating values are written with six decimals, so a smaller difference does not show in
        // a comparison.
        std::map<std::string, std::string> values {
            {"money", std::to_string(GameState::GetMoney())},
            {"gems", std::to_string(GameState::GetNumGems())},
            {"tokens", std::to_string(GameState::GetNumTokens())},
            {"stars", std::to_string(GameState::numTotalStars)},
            {"stage", std::to_string(int(GameState::stage))},
            {"city", GameState::currentCity ? GameState::currentCity->Object().Name() : ""},
            {"km", std::to_string(GameState::currentPlayerKM)},
            {"dist", std::to_string(GameState::distTravelled)},
            {"answers", std::to_string(GameState::totalQuestionsAnswered) + "/" + std::to_string(GameState::totalWrongAnswers)},
            {"tokenregentime", GameState::tokenRegenTime.ToString()},
            {"lastdailygift", GameState::lastDailyGift.ToString()},
            {"solarlongitude", std::to_string(GameState::solarLongitude)},
            {"version", std::to_string(GameState::version)},
        };
        // One buffer serves all the lists and is cleared between them. The semicolons keep
        // neighbouring names apart, and a changed order counts as a difference.
        std::string text;
        for (const City* city : GameState::queuePrevCities)
            text += city->Object().Name() + ";";
        values["prevcities"] = text;
        text.clear();
        for (const std::string& tag : GameState::acquiredTags)
            text += tag + ";";
        values["tags"] = text;
        text.clear();
        for (const WonderInfo* souvenir : GameState::acquiredSouvenirs)
            text += souvenir->name + ";";
        values["souvenirs"] = text;
        text.clear();
        // One number per achievement in list order, so a state is identified by its place in the
        // string.
        for (const Achievement& entry : Achievement::All())
            text += std::to_string(int(entry.state));
        values["achievements"] = text;
        for (const City* city : CityController::listCities) {
            // The city's counters come first, then the time it is ready again, then the wrong
            // answers of each available round. After Play the entry for New York begins with
            // "1,1,1".
            text = std::to_string(city->numVisits) + "," + std::to_string(city->numCompletedRounds) + ","
                + std::to_string(city->currentRound) + "," + std::to_string(city->progressInRound) + ","
                + city->timeWhenReadyAgain.ToString();
            for (int round = 0; round < city->numRoundsAvailable; ++round)
                text += "," + std::to_string(city->GetNumWrongAnswersInRound(round));
            values["city." + city->Object().Name()] = text;
        }
        // The prefixes keep a region, a city and a line of the same name under separate keys. The
        // two flags become digits, so an unlocked region not yet arrived at reads "10".
        for (const Region* region : RegionController::regions)
            values["region." + region->Object().Name()] = std::to_string(region->unlocked) + std::to_string(region->arrived);
        for (const Connection* c : ConnectionController::listConnections)
            values["line." + c->Object().Name()] = std::to_string(c->locked) + std::to_string(c->generated);
        return values;
    }
};

} // namespace game
