#pragma once

#include "engine/base/Bounds.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"

#include <array>
#include <optional>

namespace engine {

class FieldWriter;

// A shape on a scene object that rays hit and trigger volumes detect, on its object's layer, placed by
// its node's transform. It takes part in physics while it is active and enabled.
class Collider : public Component {
public:
    // The world-space shape that trigger overlaps test: a capsule (a sphere when both ends meet), an
    // oriented box, or nothing (a mesh collider without a mesh).
    struct Volume {
        enum class Kind { Capsule, Box, None };
        Kind kind = Kind::Capsule;
        Vec3 start {0, 0, 0}, end {0, 0, 0};
        float radius = 0;
        Vec3 center {0, 0, 0};
        std::array<Vec3, 3> axes {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
        Vec3 halfExtents {0, 0, 0};
    };

    // A trigger is skipped by raycasts and reports colliders that enter and leave it instead.
    bool isTrigger = false;

    ~Collider() override;

    // This collider alone, whatever its layer or trigger flag; false while it is not active and enabled.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;
    // The world-space axis-aligned box around the shape.
    virtual Bounds WorldBounds() const = 0;
    virtual Volume WorldVolume() const = 0;

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    Collider() = default;

    void OnShown() final;
    void OnHidden() final;

    // The shape test in world space: fills distance, point, normal and, for meshes, the triangle. A ray
    // that starts inside a solid shape does not hit it.
    virtual bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

    Mat4 WorldMatrix() const;
    // The distance at which the ray enters the sphere; empty when it misses or starts inside.
    static std::optional<float> EnterSphere(const Ray& ray, Vec3 center, float radius);
    // The ray in the space of localToWorld, and how many local units one world unit along it spans;
    // false when the transform is singular (a zero scale).
    static bool ToLocal(const Mat4& localToWorld, const Ray& ray, Ray& local, float& localPerWorld);
    static Vec3 NormalToWorld(const Mat4& localToWorld, Vec3 localNormal);
    static Volume BoxVolume(const Mat4& localToWorld, const Bounds& local);

private:
    friend class Physics;
    static constexpr int Unregistered = -1;
    int registryIndex = Unregistered;
};

} // namespace engine
