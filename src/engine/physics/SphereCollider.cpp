#include "engine/physics/SphereCollider.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float LargestAxis(Vec3 scale) { return std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}); }

} // namespace

Vec3 SphereCollider::WorldCenter() const { return GetNode().TransformPoint(center); }

float SphereCollider::WorldRadius() const { return std::abs(radius) * LargestAxis(GetNode().LossyScale()); }

Bounds SphereCollider::WorldBounds() const { return Bounds(WorldCenter(), Vec3(2 * WorldRadius())); }

Collider::Volume SphereCollider::WorldVolume() const
{
    Volume sphere;
    sphere.start = sphere.end = WorldCenter();
    sphere.radius = WorldRadius();
    return sphere;
}

void SphereCollider::ReadFields(FieldReader& fields)
{
    Collider::ReadFields(fields);
    fields.Read("center", center);
    fields.Read("radius", radius);
}

void SphereCollider::WriteFields(FieldWriter& fields) const
{
    Collider::WriteFields(fields);
    fields.Write("center", center);
    fields.Write("radius", radius);
}

bool SphereCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    const Vec3 c = WorldCenter();
    const auto distance = EnterSphere(ray, c, WorldRadius());
    if (!distance || *distance > maxDistance)
        return false;
    hit.distance = *distance;
    hit.point = ray.GetPoint(*distance);
    hit.normal = math::Normalized(hit.point - c);
    return true;
}

} // namespace engine
