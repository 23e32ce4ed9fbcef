#include "characters/CharacterComponents.h"
#include "characters/FollowController.h"
#include "characters/Item.h"
#include "characters/ItemController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/CameraController.h"
#include "globe/Globe.h"
#include "globe/GlobeComponents.h"
#include "globe/MiniTween.h"

#include "world/City.h"
#include "world/GeoPos.h"

#include "core/GameState.h"

#include "engine/EngineSystems.h"
#include "engine/animation/AnimationClip.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace game;
using engine::Vec3;

constexpr int Characters = 60;
constexpr float FrameStep = 1.0f / 60.0f;
const Vec3 Front {0, 0, -6};

// A point on the globe a tangent offset away from the front, within a patch a unit across.
Vec3 Near(float x, float y) { return engine::math::Normalized(Front + Vec3(x, y, 0)) * 6.0f; }

// Sixty shipped characters crowding one patch in view of a globe camera, each walking to a random point
// of the patch and on to the next when it gets there, so every frame has walkers that push.
struct Crowd {
    std::unique_ptr<engine::Runtime> runtime = std::make_unique<engine::Runtime>();
    std::vector<std::unique_ptr<NPCInfo>> infos;
    std::vector<NPC*> npcs;

    Crowd()
    {
        engine::Log::SetQuiet(true);
        engine::Device::SetScreenSize(engine::Vec2(1920, 1080));
        engine::EngineSystems::Install();
        RegisterGlobeComponents();
        RegisterCharacterComponents();
        engine::SceneObject::Create("Globe").AddComponent<Globe>();
        auto& eye = engine::SceneObject::Create("Globe Camera");
        eye.GetNode().SetPosition(Vec3(0, 0, -9));
        CameraController::mainCamera = &eye.AddComponent<engine::Camera>();
        auto& object = engine::SceneObject::Create("NPCController");
        object.AddComponent<MiniTween>();
        NPCController::instance = &object.AddComponent<NPCController>();
        GameState::isPlaying = true;
        engine::Random::Seed(3);
        for (int i = 0; i < Characters; ++i) {
            auto info = std::make_unique<NPCInfo>();
            info->name = "Walker" + std::to_string(i);
            info->asset_name = "DEFAULT";
            NPC* npc = NPCController::CreateNPC(*info);
            infos.push_back(std::move(info));
            npc->SetAnimationState(CharacterController::State::IDLE);
            npc->PlaceAt(Near(engine::Random::Range(-0.5f, 0.5f), engine::Random::Range(-0.5f, 0.5f)));
            npcs.push_back(npc);
        }
        runtime->Step(FrameStep);
    }
    ~Crowd()
    {
        runtime.reset();
        NPCController::Reset();
        CameraController::Reset();
        MiniTween::Reset();
        Globe::Reset();
        GameState::Reset();
        engine::EngineSystems::Reset();
    }

    void KeepWalking()
    {
        for (NPC* npc : npcs)
            if (!npc->isWalking)
                npc->WalkTo(Near(engine::Random::Range(-0.5f, 0.5f), engine::Random::Range(-0.5f, 0.5f)));
    }
};

void BM_CrowdFrame(benchmark::State& state)
{
    Crowd crowd;
    for (auto _ : state) {
        crowd.KeepWalking();
        crowd.runtime->Step(FrameStep);
    }
    int walking = 0;
    for (const NPC* npc : crowd.npcs)
        walking += npc->isWalking;
    state.counters["walking"] = walking;
}
BENCHMARK(BM_CrowdFrame)->Unit(benchmark::kMicrosecond);

constexpr int Followers = 10;
constexpr int Items = 20;

// The crowd with the game's company: an avatar circling the patch, ten characters in its line along a trail
// of two cities, and twenty of the shipped items standing about.
struct Company : Crowd {
    CharacterController* avatar = nullptr;
    std::vector<City*> cities;
    float angle = 0;

    Company()
    {
        auto& items = engine::SceneObject::Create("Items").AddComponent<ItemController>();
        for (size_t i = 0; i < ItemController::NumClips; ++i)
            items.clips[i] = engine::AnimationClip::Load("clips/items/" + std::string(ItemController::ClipNames[i]));
        ItemController::LoadFromCSV();
        auto& line = engine::SceneObject::Create("Line").AddComponent<FollowController>();
        line.pivotDummyFollower = &engine::SceneObject::Create("Dummy");
        engine::SceneObject* model = engine::Resources::Instantiate("characters/DEFAULT");
        avatar = &model->AddComponent<CharacterController>();
        avatar->Init();
        NPCController::player = avatar;
        for (float x : {0.4f, 0.0f}) {
            auto& city = engine::SceneObject::Create("Stop").AddComponent<City>();
            city.geopos = GeoPos(Near(x, 0));
            cities.push_back(&city);
            GameState::queuePrevCities.push_back(&city);
        }
        GameState::currentCity = cities.back();
        avatar->PlaceAt(Near(0, 0));
        for (int i = 0; i < Followers; ++i) {
            auto info = std::make_unique<NPCInfo>();
            info->name = "Follower" + std::to_string(i);
            info->asset_name = "DEFAULT";
            NPC* npc = NPCController::CreateNPC(*info);
            infos.push_back(std::move(info));
            npc->SetAnimationState(CharacterController::State::IDLE);
            npc->PlaceAt(Near(0.1f * float(i), 0.2f));
            npc->WalkToPlayerQueue();
        }
        for (int i = 0; i < Items; ++i) {
            ItemType& type = *ItemController::itemTypes[size_t(i) % ItemController::itemTypes.size()];
            const GeoPos at(Near(engine::Random::Range(-0.5f, 0.5f), engine::Random::Range(-0.5f, 0.5f)));
            if (Item* item = ItemController::CreateItem(type, at, Item::heightAboveGroundOnSpot))
                item->Popup();
        }
        runtime->Step(FrameStep);
    }
    ~Company()
    {
        ItemController::DestroyAllItems();
        FollowController::Reset();
        ItemController::Reset();
        engine::AnimationClip::Reset();
    }

    // The avatar goes round the patch, through the line and the crowd.
    void MoveAvatar()
    {
        angle += FrameStep;
        avatar->PlaceAt(Near(0.3f * std::cos(angle), 0.3f * std::sin(angle)));
    }
};

void BM_CompanyFrame(benchmark::State& state)
{
    Company company;
    for (auto _ : state) {
        company.KeepWalking();
        company.MoveAvatar();
        company.runtime->Step(FrameStep);
    }
    state.counters["followers"] = double(FollowController::listFollowers.size());
    state.counters["items"] = double(GameState::items.size());
}
BENCHMARK(BM_CompanyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
