#include "globe/CloudDissolver.h"

#include "globe/CameraController.h"
#include "globe/CloudController.h"
#include "globe/InputController.h"
#include "globe/ObjectPool.h"
#include "globe/SoundManager.h"

#include "world/AchievementHooks.h"
#include "world/EffectHooks.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/ProgressionHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

bool IsTutorialInProgress1()
{
    auto* progression = Hook<ProgressionHooks>::Get();
    return progression && progression->IsTutorialInProgress1();
}

bool CameraNear(const engine::Node& node)
{
    const engine::Camera* camera = CameraController::mainCamera.Get();
    return camera && engine::math::Distance(camera->GetNode().Position(), node.Position()) < CloudDissolver::TapDistance;
}

} // namespace

std::vector<CloudDissolver*> CloudDissolver::ActiveClouds()
{
    std::vector<CloudDissolver*> active;
    for (const auto& handle : clouds)
        if (CloudDissolver* cloud = handle.Get();
            cloud && cloud->state != State::OFF && cloud->state != State::DISSOLVING && cloud->IsActiveAndEnabled())
            active.push_back(cloud);
    return active;
}

void CloudDissolver::Reset() { clouds.clear(); }

void CloudDissolver::Pop(bool spawnPrize, bool allowGem)
{
    if (state == State::OFF)
        return;
    if (auto* effects = Hook<EffectHooks>::Get())
        effects->PoofRing(GetNode(), 0, 0.5f, 0.5f);
    if (spawnPrize && Menu::GetState() != Menu::State::FrontPage && !IsTutorialInProgress1())
        CloudController::RandomSpawnFromCloud(GetNode(), allowGem);
    Remove();
}

void CloudDissolver::Dissolve()
{
    if (state == State::OFF)
        return;
    state = State::DISSOLVING;
    if (auto* a = anim.Get())
        a->Stop();
    StartSequence(Shrink());
}

void CloudDissolver::RandomCloudSound()
{
    if (engine::Time::realTime > 1)
        SoundManager::PlaySound("SND_CLOUD_POP" + std::to_string(engine::Random::Range(0, 3)));
}

void CloudDissolver::OnPointerClick(const Pointer&)
{
    if (!Menu::IsActionAllowed(Menu::Action::POP_CLOUD) || !CameraNear(GetNode()))
        return;
    InputController::HapticFeedback_Success();
    ++GameState::totalCloudsPuffed;
    RandomCloudSound();
    const bool prize = !IsTutorialInProgress1();
    Pop(prize, prize);
    if (auto* achievements = Hook<AchievementHooks>::Get())
        achievements->CheckAchievements();
}

void CloudDissolver::OnTriggerEnter(engine::Collider& other)
{
    const std::string& name = other.Object().Name();
    if (name == "CloudDissolver") {
        if (state == State::DISSOLVING)
            Pop(true, true);
        else
            Dissolve();
    } else {
        Pop(true, name.find("Plane") == std::string::npos);
    }
}

void CloudDissolver::OnShown()
{
    if (std::none_of(clouds.begin(), clouds.end(), [this](const auto& h) { return h.Get() == this; }))
        clouds.emplace_back(this);
    state = State::OPENING;
    anim = engine::Handle<engine::Animation>(GetComponent<engine::Animation>());
    if (!anim)
        engine::Log::Warning("Cloud " + GetNode().Path() + " has no animation: it closes at once");
    Play("cloudOpen");
}

void CloudDissolver::Tick()
{
    if (ClipPlays())
        return;
    switch (state) {
    case State::OPENING:
        Play("cloudIsFlying");
        state = State::OPEN;
        break;
    case State::OPEN:
        Play("cloudClose");
        state = State::CLOSING;
        break;
    case State::CLOSING:
        Remove();
        break;
    case State::OFF:
    case State::DISSOLVING:
        break;
    }
}

void CloudDissolver::OnRemoved()
{
    std::erase_if(clouds, [this](const auto& h) { return !h || h.Get() == this; });
}

void CloudDissolver::Play(const char* clip)
{
    // A missing clip is logged by the animation; the cloud then moves on to its next state.
    if (auto* a = anim.Get())
        a->Play(clip);
}

bool CloudDissolver::ClipPlays() const
{
    const auto* a = anim.Get();
    return a && a->IsPlaying();
}

void CloudDissolver::Remove()
{
    state = State::OFF;
    ObjectPool::End(Object());
}

engine::Sequence CloudDissolver::Shrink()
{
    engine::Node& node = GetNode();
    const engine::Vec3 start = node.LocalScale();
    for (float t = 0; t < DissolveSeconds;) {
        co_await engine::wait::NextFrame {};
        t += engine::Time::deltaTime;
        node.SetLocalScale(start * std::max(0.0f, 1 - t / DissolveSeconds));
    }
    Remove();
}

} // namespace game
