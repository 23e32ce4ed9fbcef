/*
 * Gives the character tests a common start: the statics of the controllers, tweens, game state,
 * menu and core hooks are reset, then the globe and character components are registered, and the
 * destructor resets the same statics again. Tests derive from the fixture and call MakeCharacter
 * when they need a character in the scene.
 */
#pragma once

#include "characters/CharacterComponents.h"
#include "characters/CharacterController.h"
#include "characters/FollowController.h"
#include "characters/ItemController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "TestRuntime.h"

#include "globe/CameraController.h"
#include "globe/GlobeComponents.h"
#include "globe/MiniTween.h"

#include "core/CoreHooks.h"
#include "core/GameState.h"
#include "core/Menu.h"

#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

// The characters' content types registered, every static they touch reset before and after.
class CharacterFixture : public TestRuntime {
protected:
    CharacterFixture()
    {
        // The reset comes first, so values left behind by code that ran outside this fixture do
        // not reach the test.
        ResetStatics();
        game::RegisterGlobeComponents();
        game::RegisterCharacterComponents();
    }
    ~CharacterFixture() override { ResetStatics(); }

    static void ResetStatics()
    {
        game::NPCController::Reset();
        game::ItemController::Reset();
        game::FollowController::Reset();
        game::CameraController::Reset();
        game::MiniTween::Reset();
        game::GameState::Reset();
        game::Menu::Reset();
        game::CoreHooks::Reset();
    }

    // A character holding one shipped model below it, as the avatar does.
    game::CharacterController& MakeCharacter(std::string_view model = "characters/DEFAULT")
    {
        auto& object = engine::SceneObject::Create("Character");
        auto& character = object.AddComponent<game::CharacterController>();
        engine::Resources::Instantiate(model, &object.GetNode());
        // Init comes last, when both the component and the model below its node exist.
        character.Init();
        return character;
    }
};
