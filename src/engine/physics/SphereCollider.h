#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class FieldWriter;

// A sphere about center (in the node's space). Under non-uniform scale it takes the largest axis.
class SphereCollider final : public Collider {
public:
    Vec3 center {0, 0, 0};
    float radius = 0.5f;

    SphereCollider() = default;
    SphereCollider(Vec3 sphereCenter, float sphereRadius) : center(sphereCenter), radius(sphereRadius) {}

    Vec3 WorldCenter() const;
    float WorldRadius() const;
    Bounds WorldBounds() const override;
    Volume WorldVolume() const override;
    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

} // namespace engine
