#include "engine/EngineSystems.h"

#include "engine/Animation.h"
#include "engine/AnimatedProperty.h"
#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/AudioClip.h"
#include "engine/AudioListener.h"
#include "engine/AudioMix.h"
#include "engine/AudioMixer.h"
#include "engine/Camera.h"
#include "engine/ColliderEvents.h"
#include "engine/ComponentRegistry.h"
#include "engine/DebugOverlay.h"
#include "engine/Input.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/SoundSource.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "engine/Atlas.h"
#include "engine/Button.h"
#include "engine/Font.h"
#include "engine/UiComponents.h"
#include "engine/UiEvents.h"
#include "engine/UiRoot.h"

namespace engine {

void EngineSystems::RegisterComponents()
{
    RegisterRenderComponents();
    RegisterAnimationComponents();
    Physics::RegisterComponents();
    ComponentRegistry::Register<SoundSource>("SoundSource");
    ComponentRegistry::Register<AudioListener>("AudioListener");
    RegisterWidgetComponents();
}

void EngineSystems::BeginFrame()
{
    Input::BeginFrame(Time::realTime, Time::realDeltaTime);
    UiEvents::Process();
    ColliderEvents::Process();
}

void EngineSystems::Update()
{
    Animation::AdvanceAll(Time::deltaTime);
    Animator::AdvanceAll(Time::deltaTime);
    Tweens::Advance(Time::deltaTime, Time::realDeltaTime);
    ParticleSystem::AdvanceAll(Time::deltaTime);
    Physics::ProcessTriggers();
    AudioMixer::Advance(Time::deltaTime, Time::realDeltaTime);
    SoundSource::AdvanceAll(Time::realDeltaTime);
}

void EngineSystems::Render() { Camera::RenderAll(); }

void EngineSystems::Reset()
{
    Input::Reset();
    Tweens::Reset();
    AnimatedProperty::Reset();
    AnimationClip::Reset();
    AnimatorController::Reset();
    Physics::Reset();
    Camera::Reset();
    Light::Reset();
    Material::Reset();
    Texture::Reset();
    Mesh::Reset();
    AudioClip::Reset();
    AudioMixer::Reset();
    AudioMix::Reset();
    AudioListener::Reset();
    UiEvents::Reset();
    ColliderEvents::Reset();
    DebugOverlay::Reset();
    UiRoot::Reset();
    Button::Reset();
    Font::Reset();
    Atlas::Reset();
}

} // namespace engine
