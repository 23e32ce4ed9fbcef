#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class FieldWriter;

// A capsule about center (in the node's space) whose height, end to end, runs along the local axis
// direction (0 = x, 1 = y, 2 = z). Its radius scales with the larger of the two other axes.
class CapsuleCollider final : public Collider {
public:
    Vec3 center {0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    CapsuleCollider() = default;
    CapsuleCollider(Vec3 capsuleCenter, float capsuleRadius, float capsuleHeight, int axis)
        : center(capsuleCenter), radius(capsuleRadius), height(capsuleHeight), direction(axis) {}

    // The world-space segment between the centres of the two end caps, and the world radius.
    Volume WorldVolume() const override;
    Bounds WorldBounds() const override;
    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

} // namespace engine
