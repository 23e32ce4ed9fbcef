#pragma once

#include "MissionFixture.h"

#include "missions/ActionController.h"
#include "missions/MissionController.h"
#include "missions/SuperMission.h"

#include "core/GameSettings.h"

#include "engine/scene/SceneObject.h"

// Missions on the bare globe with what the game's scene holds for them: the settings, the mission
// controller and the runner.
class ControllerFixture : public MissionFixture {
protected:
    ControllerFixture()
    {
        game::GameSettings::Reset();
        settings = &engine::SceneObject::Create("GameSettings").AddComponent<game::GameSettings>();
        settings->SetInstance(settings);
        engine::SceneObject::Create("MissionController").AddComponent<game::MissionController>();
        engine::SceneObject::Create("ActionController").AddComponent<game::ActionController>();
    }
    ~ControllerFixture() override
    {
        runtime.reset();
        game::ActionController::StopExecuting();
        game::SuperMission::Reset();
        game::GameSettings::Reset();
    }

    game::GameSettings* settings = nullptr;
};
