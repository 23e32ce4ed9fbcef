#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class FieldWriter;

// A box of size about center (in the node's space), turned and scaled with the node.
class BoxCollider final : public Collider {
public:
    Vec3 center {0, 0, 0};
    Vec3 size {1, 1, 1};

    BoxCollider() = default;
    BoxCollider(Vec3 boxCenter, Vec3 boxSize) : center(boxCenter), size(boxSize) {}

    Bounds LocalBounds() const { return Bounds(center, glm::abs(size)); }
    Bounds WorldBounds() const override;
    Volume WorldVolume() const override;
    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

} // namespace engine
