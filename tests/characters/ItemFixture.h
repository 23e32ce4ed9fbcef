/*
 * Builds a small scene in which items can be created, shown, carried and worn, and clears the
 * static state behind it afterwards. The constructor works in a fixed order: souvenir, controller
 * with its clips and materials, item types, line, avatar, cities, and then one step before the
 * test body starts. Tests create items with Make and let time pass with PlayOut.
 */
#pragma once

#include "CharacterFixture.h"

#include "characters/FollowController.h"
#include "characters/Item.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/WonderController.h"
#include "world/WonderInfo.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimationClip.h"
#include "engine/render/Material.h"

#include <string>

// Items on a bare globe: the controller with short clips (each 0.1 s, none looping), a turning
// helper, a souvenir with one piece template, an avatar with a head bone and two cities on a trail.
class ItemFixture : public CharacterFixture {
protected:
    ItemFixture()
    {
        engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/characters/globe");
        // Must be listed before LoadFromCSV below, which turns it into the types "Old Mill 1" to
        // "Old Mill 3".
        auto wonder = std::make_unique<game::WonderInfo>();
        wonder->name = "Old Mill";
        game::WonderController::listWonderInfo.push_back(std::move(wonder));
        engine::SceneObject::Create("Turns").AddComponent<game::MiniTween>();
        auto& controller = engine::SceneObject::Create("Items").AddComponent<game::ItemController>();
        // Clips and names share their index, so a clip's place in the array has to match its place
        // in ClipNames.
        for (size_t i = 0; i < game::ItemController::NumClips; ++i)
            controller.clips[i] = engine::AnimationClip::Load("clips/" + std::string(game::ItemController::ClipNames[i]));
        controller.objItemTemplate = "items/Template";
        controller.matItem = engine::Material::Load("materials/Item");
        controller.matEquippedItem = engine::Material::Load("materials/Hat");
        game::ItemController::LoadFromCSV();
        auto& line = engine::SceneObject::Create("Line").AddComponent<game::FollowController>();
        line.pivotDummyFollower = &engine::SceneObject::Create("Dummy");
        MakeAvatar();
        // The cities differ only in the second coordinate, 20 and 25; the avatar at 21 and the
        // default spot of Make at 22 lie between them.
        here = &MakeCity("Harbour", game::GeoPos(10, 20));
        there = &MakeCity("Fort", game::GeoPos(10, 25));
        game::GameState::queuePrevCities = {there, here};
        game::GameState::currentCity = here;
        Step();
    }
    ~ItemFixture() override
    {
        // This list holds plain pointers to components of this test's scene, so it must not reach
        // the next test.
        game::CityController::listCities.clear();
        game::WonderController::Reset();
        engine::AnimationClip::Reset();
    }

    // The name has to be a loaded type, since the result is dereferenced unchecked.
    static game::ItemType& Type(std::string_view name) { return *game::ItemController::FindItemTypeByName(name); }

    // Only for types whose model exists: CreateItem returns null otherwise, so a test of that case
    // calls it directly. The new item is hidden until Popup.
    static game::Item& Make(std::string_view name, game::GeoPos at = game::GeoPos(10, 22))
    {
        return *game::ItemController::CreateItem(Type(name), at, game::Item::heightAboveGroundOnSpot);
    }

    // Long enough for any of the clips to end.
    void PlayOut() { Step(10); }

    engine::Node& Head() { return *avatar->FindHeadBone(); }

    game::CharacterController* avatar = nullptr;
    game::City* here = nullptr;
    game::City* there = nullptr;

private:
    void MakeAvatar()
    {
        auto& object = engine::SceneObject::Create("Avatar");
        object.GetNode().SetPosition(game::GeoPos(10, 21).GetWorldPos());
        // The model with its animator and the bone chain down to "head" is built first, so the
        // whole tree exists when Init runs.
        auto& model = engine::SceneObject::Create("Model", &object.GetNode());
        model.AddComponent<engine::Animator>();
        auto& metarig = engine::SceneObject::Create("metarig", &model.GetNode());
        auto& bone = engine::SceneObject::Create("Bone", &metarig.GetNode());
        engine::SceneObject::Create("head", &bone.GetNode()).GetNode().SetLocalPosition(engine::Vec3(0, 0.3f, 0));
        avatar = &object.AddComponent<game::CharacterController>();
        avatar->Init();
        game::NPCController::player = avatar;
    }

    game::City& MakeCity(std::string name, game::GeoPos geopos)
    {
        auto& city = engine::SceneObject::Create(std::move(name)).AddComponent<game::City>();
        city.geopos = geopos;
        game::CityController::listCities.push_back(&city);
        return city;
    }
};
