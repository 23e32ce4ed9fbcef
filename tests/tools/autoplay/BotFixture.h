/*
 * Sets up the small world in which the bot's tests run and offers helpers for adding lines,
 * question boxes and errands to it. The constructor fixes the fares, visits and balances that the
 * tests' expected numbers are worked out from, so changing one here shifts results there.
 */
#pragma once

#include "missions/MissionFixture.h"

#include "tools/autoplay/AutoPlay.h"

#include "missions/Task.h"

#include "quiz/QuestionController.h"
#include "quiz/QuestionSpot.h"

#include "core/GameSettings.h"
#include "core/GameState.h"

#include "engine/scene/SceneObject.h"

#include <memory>

// The bot on the missions' bare globe: Harbour (the player's city) with three neighbours, a settings
// object with the video rewards, and no boxes on the board.
class BotFixture : public MissionFixture {
protected:
    BotFixture()
    {
        game::GameSettings::Reset();
        settings = &engine::SceneObject::Create("Settings").AddComponent<game::GameSettings>();
        bot = &engine::SceneObject::Create("AutoPlay").AddComponent<game::AutoPlay>();
        Step();
        // The values are set after the first frame, so nothing the components do on starting can
        // replace them.
        settings->tokenWatchVideoReward = 3;
        settings->coinWatchVideoReward = 400;
        bot->preferredMoney = 500;
        bot->watchCoinVideoAsLastResort = false;
        north = &AddCity("North", open);
        south = &AddCity("South", open);
        // The order matters: tests take the first connection as the line to Fort, and between
        // equals the bot picks North because it comes before South.
        Connect(*here, *there, 10);
        Connect(*here, *north, 20);
        Connect(*here, *south, 30);
        there->numVisits = 2;
        north->numVisits = 1;
        south->numVisits = 1;
        game::GameState::SetMoney(1000);
        game::GameState::SetNumTokens(5);
        game::GameState::SetGems(0);
    }
    ~BotFixture() override
    {
        // The static list holds pointers to this test's boxes and must not outlast them.
        game::QuestionController::listActiveSpots.clear();
        game::AutoPlay::Reset();
    }

    // Hides the base version, adds a fare and returns the new line, found as the last one in the
    // list of a, so that tests can lock or price it.
    game::Connection& Connect(game::City& a, game::City& b, int cost)
    {
        MissionFixture::Connect(a, b);
        game::Connection& line = *a.connections.back();
        line.cost = cost;
        return line;
    }

    game::QuestionSpot& Box(game::QuestionSpot::State state, game::QuestionSpot::Style style = game::QuestionSpot::Style::NORMAL)
    {
        auto& spot = engine::SceneObject::Create("Box").AddComponent<game::QuestionSpot>();
        spot.state = state;
        spot.style = style;
        game::QuestionController::listActiveSpots.push_back(&spot);
        return spot;
    }

    // An active mission whose one open task has the type and goal given.
    game::Mission& Errand(const std::string& title, game::Task::Type type, game::City& goal)
    {
        game::Mission& mission = AddMission(title);
        auto task = std::make_unique<game::Task>();
        task->type = type;
        // A city task is aimed at its destination; for the other types the goal is where the
        // character appears.
        if (type == game::Task::Type::CITY)
            task->destinationCity = &goal;
        else
            task->spawnCity = &goal;
        mission.tasks.push_back(std::move(task));
        mission.in_progress = true;
        game::GameState::activeMissions.Insert(&mission);
        return mission;
    }

    // The fixture does not own these; its destructor frees none of them.
    game::GameSettings* settings = nullptr;
    game::AutoPlay* bot = nullptr;
    game::City* north = nullptr;
    game::City* south = nullptr;
};
