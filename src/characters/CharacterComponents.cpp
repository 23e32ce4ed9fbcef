#include "characters/CharacterComponents.h"

#include "characters/AnimationEventProxy.h"
#include "characters/ArrivalCast.h"
#include "characters/AnimController.h"
#include "characters/AvatarSave.h"
#include "characters/bankingHandler.h"
#include "characters/CharacterController.h"
#include "characters/CityOccupants.h"
#include "characters/Coin.h"
#include "characters/CoinController.h"
#include "characters/CoinTest.h"
#include "characters/dragScript.h"
#include "characters/EyeController.h"
#include "characters/FollowController.h"
#include "characters/Gem.h"
#include "characters/GemController.h"
#include "characters/GiftController.h"
#include "characters/GiftItem.h"
#include "characters/Item.h"
#include "characters/Emoticon.h"
#include "characters/ItemController.h"
#include "characters/ItemType.h"
#include "characters/ItemSave.h"
#include "characters/ItemTaskHooks.h"
#include "characters/LookAtScript.h"
#include "characters/MissionMarkupHooks.h"
#include "characters/MissionStateHooks.h"
#include "characters/MoneyLerp.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/randomAudioStarter.h"
#include "characters/RenderNpcSpawner.h"
#include "characters/seagull_animchooser.h"
#include "characters/SpeechBubble.h"
#include "characters/Star.h"
#include "characters/StarAnimController.h"
#include "characters/StarController.h"

#include "world/ArrivalCastHooks.h"
#include "world/BoothCharacterHooks.h"
#include "world/City.h"
#include "world/ItemHooks.h"
#include "world/ItemTravelHooks.h"
#include "world/MissionCharacterHooks.h"
#include "world/ObjectiveHooks.h"
#include "world/OccupantHooks.h"
#include "world/PlayerItemHooks.h"
#include "world/SkyPrizeHooks.h"
#include "world/StarHooks.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "core/CharacterHooks.h"
#include "core/CoreHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

using CharacterFaces = FaceList<MissionMarkupHooks, MissionStateHooks, ItemTaskHooks>;

class SkyPrizes final : public SkyPrizeHooks {
public:
    void SpawnCoinFromSky(const GeoPos& pos, int amount, bool asToken) override
    {
        CoinController::SpawnCoinFromSky(pos, amount, asToken);
    }
    void SpawnGemFromSky(const GeoPos& pos) override { GemController::SpawnGemFromSky(pos); }
};

class FlyingStars final : public StarHooks {
public:
    void OnStarHitInterface(engine::Node& star) override { StarController::OnStarHitInterface(star); }
};

class Items final : public ItemHooks {
public:
    Coin* SpawnFloatingCoin(const GeoPos& pos, int amount) override { return CoinController::SpawnFloatingCoin(pos, amount); }
    bool IsCoinActive(const Coin& coin) override { return coin.IsActive(); }
    ItemType* FindItemTypeByName(std::string_view name) override { return ItemController::FindItemTypeByName(name); }
};

class PlayerItems final : public PlayerItemHooks {
public:
    std::vector<engine::SceneObject*> ItemsBeingPickedUp() override
    {
        std::vector<engine::SceneObject*> objects;
        for (Item* item : GameState::items)
            if (item->state == Item::State::PICKINGUP)
                objects.push_back(&item->Object());
        return objects;
    }
    void ShowAllItems() override { ItemController::ShowAllItems(); }
};

class ItemTravel final : public ItemTravelHooks {
public:
    City* CityOfItemAt(const engine::SceneObject& pivot) override
    {
        const Item* item = ItemController::FindItemByPivot(pivot.GetNode());
        return item ? item->current_city : nullptr;
    }
    void OnCityProximity(City& city, float dist) override { ItemController::OnCityProximity(city, dist); }
};

SkyPrizes skyPrizes;
PlayerItems playerItems;
ItemTravel itemTravel;
FlyingStars flyingStars;
Items items;

CharacterController& CharacterOf(engine::SceneObject& object)
{
    if (auto* character = object.GetComponent<CharacterController>())
        return *character;
    return object.AddComponent<CharacterController>();
}

// The region locks' rows ask whether a named item or character is had, and for its icon.
class Objectives final : public ObjectiveHooks {
public:
    Standing FindItemType(std::string_view name) override
    {
        const ItemType* type = ItemController::FindItemTypeByName(name);
        return {type != nullptr, type && type->num_acquired > 0};
    }
    Standing FindCharacter(std::string_view name) override
    {
        const NPCInfo* info = NPCController::FindNPCInfoByName(name);
        return {info != nullptr, info && info->acquired};
    }
    int CountAcquiredItems() override { return ItemController::CountAcquiredItems(true, true, false); }
    int CountCharactersAcquired() override { return NPCController::CountCharactersAcquired(); }
    std::shared_ptr<engine::Texture> LoadWonderIcon(std::string_view name) override
    {
        const WonderInfo* wonder = WonderController::FindWonderByName(name);
        return wonder ? Emoticon::LoadWonderIcon(*wonder) : nullptr;
    }
    std::shared_ptr<engine::Texture> LoadItemIcon(std::string_view name) override
    {
        const ItemType* type = ItemController::FindItemTypeByName(name);
        return type ? Emoticon::LoadItemIcon(type->relative_path, type->file_name) : nullptr;
    }
    std::shared_ptr<engine::Texture> LoadNPCIcon(std::string_view name) override
    {
        const NPCInfo* info = NPCController::FindNPCInfoByName(name);
        return info ? Emoticon::LoadNPCIcon(*info) : nullptr;
    }
};

Objectives objectives;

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
    void VanishAllCharacters() override { NPCController::MakeAllCharactersDisappear(true, true); }
};

class MissionCharacters final : public MissionCharacterHooks {
public:
    void ParkedCharactersToIdle(City& city) override
    {
        for (NPC* npc : city.parkedNPCs)
            if (npc && !npc->IsSleeping())
                npc->Idle();
    }
    void OnCityDeparture(City& destination) override { NPCController::OnCityDeparture(destination); }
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
MissionCharacters missionCharacters;
ArrivalCast arrivalCast;
CityOccupants cityOccupants;

// Scene decoration and the developers' test scripts: nothing in the game calls them.
void RegisterDecorationComponents()
{
    engine::ComponentRegistry::Register<EyeController>("EyeController");
    engine::ComponentRegistry::Register<AnimController>("AnimController");
    engine::ComponentRegistry::Register<AnimationEventProxy>("AnimationEventProxy");
    engine::ComponentRegistry::Register<RenderNpcSpawner>("RenderNpcSpawner");
    engine::ComponentRegistry::Register<bankingHandler>("bankingHandler");
    engine::ComponentRegistry::Register<dragScript>("dragScript");
    engine::ComponentRegistry::Register<LookAtScript>("LookAtScript");
    engine::ComponentRegistry::Register<randomAudioStarter>("randomAudioStarter");
    engine::ComponentRegistry::Register<seagull_animchooser>("seagull_animchooser");
    engine::ComponentRegistry::Register<CoinTest>("CoinTest");
}

} // namespace

void RegisterCharacterComponents()
{
    engine::ComponentRegistry::Register<Coin>("Coin");
    engine::ComponentRegistry::Register<CoinController>("CoinController");
    engine::ComponentRegistry::Register<MoneyLerp>("MoneyLerp");
    engine::ComponentRegistry::Register<Gem>("Gem");
    engine::ComponentRegistry::Register<GemController>("GemController");
    engine::ComponentRegistry::Register<Star>("Star");
    engine::ComponentRegistry::Register<StarController>("StarController");
    engine::ComponentRegistry::Register<StarAnimController>("StarAnimController");
    engine::ComponentRegistry::Register<GiftController>("GiftController");
    engine::ComponentRegistry::Register<GiftItem>("GiftItem");
    CoreHooks::Declare(&CharacterFaces::AddEmpty, &CharacterFaces::Reset);
    Hook<SkyPrizeHooks>::Set(&skyPrizes);
    Hook<StarHooks>::Set(&flyingStars);
    engine::ComponentRegistry::Register<CharacterController>("CharacterController");
    engine::ComponentRegistry::Register<NPCController>("NPCController");
    engine::ComponentRegistry::Register<FollowController>("FollowController");
    engine::ComponentRegistry::Register<NPC>("NPC");
    Hook<MissionCharacterHooks>::Set(&missionCharacters);
    Menu::SetSheetLoader(Menu::Sheet::Characters, &NPCController::LoadFromCSV);
    AvatarSave::Register();
    Hook<CharacterHooks>::Set(&characters);
    Hook<BoothCharacterHooks>::Set(&booth);
    engine::ComponentRegistry::Register<ItemController>("ItemController");
    Menu::SetSheetLoader(Menu::Sheet::Items, &ItemController::LoadFromCSV);
    Hook<ItemHooks>::Set(&items);
    Hook<ObjectiveHooks>::Set(&objectives);
    engine::ComponentRegistry::Register<SpeechBubble>("SpeechBubble");
    RegisterDecorationComponents();
    Hook<PlayerItemHooks>::Set(&playerItems);
    Hook<ItemTravelHooks>::Set(&itemTravel);
    ItemSave::Register();
    Hook<ArrivalCastHooks>::Set(&arrivalCast);
    Hook<OccupantHooks>::Set(&cityOccupants);
}

} // namespace game
