#include "engine/physics/CapsuleCollider.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b)
{
    const Vec3 ab = b - a;
    const float lengthSq = math::Dot(ab, ab);
    const float t = lengthSq > 0 ? math::Clamp01(math::Dot(p - a, ab) / lengthSq) : 0.0f;
    return a + ab * t;
}

// The ray against the open cylinder between the cap centres: the entry distance, or empty.
std::optional<float> EnterCylinder(const Ray& ray, Vec3 a, Vec3 b, float radius)
{
    const Vec3 ab = b - a, ao = ray.origin - a;
    const float abab = math::Dot(ab, ab), abd = math::Dot(ab, ray.direction), abao = math::Dot(ab, ao);
    const float qa = abab - abd * abd;
    if (qa < 1e-12f * abab)
        return std::nullopt; // parallel to the axis: only the caps can be hit
    const float qb = abab * math::Dot(ao, ray.direction) - abao * abd;
    const float qc = abab * math::Dot(ao, ao) - abao * abao - radius * radius * abab;
    const float discriminant = qb * qb - qa * qc;
    if (discriminant < 0)
        return std::nullopt;
    const float t = (-qb - std::sqrt(discriminant)) / qa;
    const float along = abao + t * abd;
    if (t < 0 || along < 0 || along > abab)
        return std::nullopt;
    return t;
}

} // namespace

Collider::Volume CapsuleCollider::WorldVolume() const
{
    const int axis = std::clamp(direction, 0, 2);
    const Mat4 toWorld = WorldMatrix();
    float across = 0;
    for (int other = 0; other < 3; ++other)
        if (other != axis)
            across = std::max(across, math::Length(Vec3(toWorld[other])));
    const Vec3 along(toWorld[axis]);
    Volume capsule;
    capsule.radius = std::abs(radius) * across;
    const float halfHeight = std::abs(height) * 0.5f * math::Length(along);
    const float halfSegment = std::max(0.0f, halfHeight - capsule.radius);
    const Vec3 worldCenter = Vec3(toWorld * Vec4(center, 1));
    const Vec3 worldAxis = math::Normalized(along);
    capsule.start = worldCenter - worldAxis * halfSegment;
    capsule.end = worldCenter + worldAxis * halfSegment;
    return capsule;
}

Bounds CapsuleCollider::WorldBounds() const
{
    const Volume capsule = WorldVolume();
    Bounds bounds = Bounds::FromMinMax(glm::min(capsule.start, capsule.end), glm::max(capsule.start, capsule.end));
    bounds.extents += Vec3(capsule.radius);
    return bounds;
}

void CapsuleCollider::ReadFields(FieldReader& fields)
{
    Collider::ReadFields(fields);
    fields.Read("center", center);
    fields.Read("radius", radius);
    fields.Read("height", height);
    int axis = direction;
    if (fields.Read("direction", axis)) {
        if (axis >= 0 && axis <= 2)
            direction = axis;
        else
            fields.Report("direction", "expected 0 (x), 1 (y) or 2 (z)");
    }
}

void CapsuleCollider::WriteFields(FieldWriter& fields) const
{
    Collider::WriteFields(fields);
    fields.Write("center", center);
    fields.Write("radius", radius);
    fields.Write("height", height);
    fields.Write("direction", direction);
}

bool CapsuleCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    const Volume capsule = WorldVolume();
    const Vec3 nearestOnAxis = ClosestOnSegment(ray.origin, capsule.start, capsule.end);
    if (math::Distance(ray.origin, nearestOnAxis) <= capsule.radius)
        return false;
    std::optional<float> nearest = EnterCylinder(ray, capsule.start, capsule.end, capsule.radius);
    for (const Vec3 cap : {capsule.start, capsule.end})
        if (const auto t = EnterSphere(ray, cap, capsule.radius); t && (!nearest || *t < *nearest))
            nearest = t;
    if (!nearest || *nearest > maxDistance)
        return false;
    hit.distance = *nearest;
    hit.point = ray.GetPoint(*nearest);
    hit.normal = math::Normalized(hit.point - ClosestOnSegment(hit.point, capsule.start, capsule.end));
    return true;
}

} // namespace engine
