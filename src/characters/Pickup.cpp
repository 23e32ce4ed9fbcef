/*
 * Stateless helpers through which pickups play clips and sounds, find counters and test taps. A
 * missing animation, hook or camera makes a call do nothing or return an empty result. For a tap,
 * ScreenRay turns the pixel into a ray that NearRay can test against a pickup's position.
 */
#include "characters/Pickup.h"

#include "core/Hook.h"
#include "core/SoundHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

void Pickup::Play(engine::Animation* animation, std::string_view clip, std::string_view next)
{
    if (!animation)
        return;
    animation->Stop();
    animation->Play(clip);
    animation->Sample();
    if (!next.empty())
        animation->PlayQueued(next);
}

void Pickup::Sound(std::string_view name)
{
    if (SoundHooks* sound = Hook<SoundHooks>::Get())
        sound->PlaySound(name);
}

engine::Node* Pickup::CounterNode(StatusBarHooks::UIElement counter)
{
    StatusBarHooks* bar = Hook<StatusBarHooks>::Get();
    return bar ? bar->GetUINode(counter) : nullptr;
}

engine::Vec3 Pickup::CounterPoint(StatusBarHooks::UIElement counter)
{
    const engine::Node* node = CounterNode(counter);
    return node ? Utils::GetWorldPosOfUiPivot(*node) : engine::Vec3(0);
}

std::optional<engine::Ray> Pickup::ScreenRay(engine::Vec3 screenPos)
{
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return std::nullopt;
    return camera->ScreenPointToRay(screenPos);
}

bool Pickup::NearRay(const engine::Ray& ray, engine::Vec3 p, float maxDist)
{
    using namespace engine::math;
    // The cross product's length is the distance from the origin, the globe's centre, to the ray's
    // line, provided the direction has unit length.
    const bool missesGlobe = Length(Cross(ray.direction, -ray.origin)) > GlobeRadius;
    // With direction (0, 0, 1), a point at z = 6 gives 6 and is rejected as the far side; z = -6
    // gives -6 and goes on to the distance test.
    if (!missesGlobe && Dot(p, ray.direction) >= 0)
        return false;
    return Length(Cross(ray.direction, p - ray.origin)) < maxDist;
}

engine::SceneObject& Pickup::Cylinder(engine::SceneObject& pickup)
{
    for (engine::Node* child : pickup.GetNode().Children())
        if (child->Name() == "Cylinder")
            return child->Object();
    return pickup;
}

engine::Node& Pickup::Pivot(engine::SceneObject& pickup)
{
    engine::Node& node = pickup.GetNode();
    return node.ChildCount() ? node.Child(0) : node;
}

} // namespace game
