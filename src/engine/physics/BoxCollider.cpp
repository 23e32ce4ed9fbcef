#include "engine/physics/BoxCollider.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <limits>

namespace engine {

namespace {

struct BoxEntry {
    float distance;
    Vec3 normal;
};

// The slab test in the box's own space, remembering the face the ray came in through. Empty when the
// ray misses or starts inside.
std::optional<BoxEntry> EnterBox(const Ray& ray, const Bounds& box)
{
    const Vec3 lo = box.Min(), hi = box.Max();
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    Vec3 normal(0);
    for (int axis = 0; axis < 3; ++axis) {
        const float o = ray.origin[axis], d = ray.direction[axis];
        if (d == 0) {
            if (o < lo[axis] || o > hi[axis])
                return std::nullopt;
            continue;
        }
        const float near = ((d > 0 ? lo : hi)[axis] - o) / d;
        const float far = ((d > 0 ? hi : lo)[axis] - o) / d;
        if (near > enter) {
            enter = near;
            normal = Vec3(0);
            normal[axis] = d > 0 ? -1.0f : 1.0f;
        }
        leave = std::min(leave, far);
    }
    if (enter < 0 || enter > leave)
        return std::nullopt;
    return BoxEntry {enter, normal};
}

} // namespace

Bounds BoxCollider::WorldBounds() const { return LocalBounds().Transformed(WorldMatrix()); }

Collider::Volume BoxCollider::WorldVolume() const { return BoxVolume(WorldMatrix(), LocalBounds()); }

void BoxCollider::ReadFields(FieldReader& fields)
{
    Collider::ReadFields(fields);
    fields.Read("center", center);
    fields.Read("size", size);
}

void BoxCollider::WriteFields(FieldWriter& fields) const
{
    Collider::WriteFields(fields);
    fields.Write("center", center);
    fields.Write("size", size);
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    const Mat4 toWorld = WorldMatrix();
    Ray local;
    float localPerWorld = 0;
    if (!ToLocal(toWorld, ray, local, localPerWorld))
        return false;
    const auto entry = EnterBox(local, LocalBounds());
    if (!entry)
        return false;
    const float distance = entry->distance / localPerWorld;
    if (distance > maxDistance)
        return false;
    hit.distance = distance;
    hit.point = ray.GetPoint(distance);
    hit.normal = NormalToWorld(toWorld, entry->normal);
    return true;
}

} // namespace engine
