/*
 * Gives tests of the coin, gem, star and gift controllers a runtime with recorded sounds and pools
 * built by hand. The constructor registers the components and clears the game state, MakePool
 * builds one pool and steps it, and StepSeconds moves time on. The controllers are reset through
 * static calls, so the destructor does this to keep one test's pickups out of the next.
 */
#pragma once

#include "TestRuntime.h"
#include "RecordingSounds.h"

#include "characters/CharacterComponents.h"
#include "characters/CoinController.h"
#include "characters/GemController.h"
#include "characters/GiftController.h"
#include "characters/StarController.h"

#include "core/CoreHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/SoundHooks.h"

#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <string>
#include <string_view>
#include <vector>

// Sounds are recorded by name; pools are built in code: a controller with pickups below it, each with
// a pivot child first and a "Cylinder" child.
class PickupFixture : public TestRuntime {
protected:

    PickupFixture()
    {
        game::RegisterCharacterComponents();
        game::Hook<game::SoundHooks>::Set(&sound);
        game::GameState::Reset();
    }

    ~PickupFixture() override
    {
        // Goes first, so the runtime's teardown still meets the controllers and the game state as
        // the test left them.
        runtime.reset();
        game::CoinController::Reset();
        game::GemController::Reset();
        game::StarController::Reset();
        game::GiftController::Reset();
        game::GameState::Reset();
        game::CoreHooks::Reset();
    }

    template <class Controller, class Item>
    engine::SceneObject& MakePool(const char* name, int count, bool childrenActive = true)
    {
        engine::SceneObject& root = engine::SceneObject::Create(name);
        root.AddComponent<Controller>();
        for (int i = 0; i < count; ++i) {
            engine::SceneObject& item = engine::SceneObject::Create(std::string(name) + std::to_string(i), &root.GetNode());
            engine::SceneObject::Create("Pivot", &item.GetNode());
            engine::SceneObject::Create("Cylinder", &item.GetNode());
            // Added once both children exist and while the item is still active, so
            // SetActive(false) acts on an item that already has its component.
            item.AddComponent<Item>();
            item.SetActive(childrenActive);
        }
        Step();
        return root;
    }

    // Steps whole frames over the seconds.
    void StepSeconds(float seconds) { Step(int(seconds / FrameStep + 0.5f)); }

    RecordingSounds sound;
};
