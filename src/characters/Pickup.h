#pragma once

#include "core/StatusBarHooks.h"

#include "engine/base/Math.h"
#include "engine/base/Ray.h"

#include <optional>
#include <string_view>

namespace engine {
class Animation;
class Node;
class SceneObject;
}

namespace game {

// What the pooled pickups (coins, gems, stars) share: their clips, sounds, counters and tap lookup.
class Pickup {
public:
    // Stops what plays, plays clip and applies its first frame at once, then queues next when given.
    static void Play(engine::Animation* animation, std::string_view clip, std::string_view next = {});
    static void Sound(std::string_view name);
    // The status bar's node for the counter; null while there is no bar.
    static engine::Node* CounterNode(StatusBarHooks::UIElement counter);
    // The point 3 units before the main camera on its ray through the counter; zero without either.
    static engine::Vec3 CounterPoint(StatusBarHooks::UIElement counter);
    // The main camera's ray through a pixel; none without a main camera.
    static std::optional<engine::Ray> ScreenRay(engine::Vec3 screenPos);
    // A pickup at p can be tapped along the ray: it is on the globe's half that faces the camera (or the
    // ray misses the globe) and closer than maxDist to the ray's line.
    static bool NearRay(const engine::Ray& ray, engine::Vec3 p, float maxDist);
    // The direct child "Cylinder" where the pickup is measured and lit; the pickup itself without one.
    static engine::SceneObject& Cylinder(engine::SceneObject& pickup);
    // The first child; the pickup itself without children.
    static engine::Node& Pivot(engine::SceneObject& pickup);

    static constexpr float GlobeRadius = 6;
};

} // namespace game
