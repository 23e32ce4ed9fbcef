#include "engine/EngineSystems.h"

#include "engine/animation/AnimatedProperty.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/Tweens.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundSource.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FrameSystems.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColliderEvents.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/Font.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

namespace {

class Systems final : public FrameSystems {
public:
    void BeginFrame() override
    {
        Input::BeginFrame(Time::realTime, Time::realDeltaTime);
        UiEvents::Process();
        ColliderEvents::Process();
    }

    void Update() override
    {
        Animation::AdvanceAll(Time::deltaTime);
        Animator::AdvanceAll(Time::deltaTime);
        Tweens::Advance(Time::deltaTime, Time::realDeltaTime);
        ParticleSystem::AdvanceAll(Time::deltaTime);
        Physics::ProcessTriggers();
        AudioMixer::Advance(Time::deltaTime, Time::realDeltaTime);
        SoundSource::AdvanceAll(Time::realDeltaTime);
    }

    void Render() override { Camera::RenderAll(); }
};

Systems systems;

// Clips reach the interface through the named values "alpha" (a panel's, else a widget's) and "color".
void BindWidgetValues()
{
    AnimatedProperty::BindFloat("alpha", [](SceneObject& object, float alpha) {
        if (auto* panel = object.GetComponent<Panel>()) {
            panel->SetAlpha(alpha);
            return true;
        }
        auto* widget = object.GetComponent<Widget>();
        if (widget)
            widget->SetAlpha(alpha);
        return widget != nullptr;
    });
    AnimatedProperty::BindColor("color", [](SceneObject& object, Rgba color) {
        auto* widget = object.GetComponent<Widget>();
        if (widget)
            widget->SetColor(color);
        return widget != nullptr;
    });
}

} // namespace

void EngineSystems::Install()
{
    RegisterRenderComponents();
    RegisterAnimationComponents();
    Physics::RegisterComponents();
    ComponentRegistry::Register<SoundSource>("SoundSource");
    ComponentRegistry::Register<AudioListener>("AudioListener");
    RegisterWidgetComponents();
    RegisterVideoComponents();
    BindWidgetValues();
    Runtime::SetFrameSystems(&systems);
}

void EngineSystems::Reset()
{
    Runtime::SetFrameSystems(nullptr);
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
