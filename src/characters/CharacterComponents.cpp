#include "characters/CharacterComponents.h"

#include "characters/AvatarSave.h"
#include "characters/CharacterController.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "world/BoothCharacterHooks.h"

#include "core/CharacterHooks.h"
#include "core/Hook.h"
#include "core/Menu.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

CharacterController& CharacterOf(engine::SceneObject& object)
{
    if (auto* character = object.GetComponent<CharacterController>())
        return *character;
    return object.AddComponent<CharacterController>();
}

class Characters final : public CharacterHooks {
public:
    void ReplacePlayerModel(NPCInfo& info) override
    {
        if (CharacterController* player = NPCController::player.Get())
            player->ReplaceModelFromTemplate(info);
    }
    void SetPlayerSkinColor(engine::Rgba color) override
    {
        if (CharacterController* player = NPCController::player.Get())
            player->SetSkinColor(color);
    }
    // The characters on the globe join once they are created from the catalogue.
    void VanishAllCharacters() override
    {
        if (CharacterController* player = NPCController::player.Get())
            player->DisappearInAPoof(true, true);
    }
};

class Booth final : public BoothCharacterHooks {
public:
    void ReplaceModel(engine::SceneObject& character, NPCInfo& info) override
    {
        CharacterOf(character).ReplaceModelFromTemplate(info);
    }
    void SetSkinColor(engine::SceneObject& character, engine::Rgba color) override
    {
        CharacterOf(character).SetSkinColor(color);
    }
    void StandAtEase(engine::SceneObject& character) override { CharacterOf(character).StandAtEase(); }
};

Characters characters;
Booth booth;

} // namespace

void RegisterCharacterComponents()
{
    engine::ComponentRegistry::Register<CharacterController>("CharacterController");
    engine::ComponentRegistry::Register<NPCController>("NPCController");
    Menu::SetSheetLoader(Menu::Sheet::Characters, &NPCController::LoadFromCSV);
    AvatarSave::Register();
    Hook<CharacterHooks>::Set(&characters);
    Hook<BoothCharacterHooks>::Set(&booth);
}

} // namespace game
