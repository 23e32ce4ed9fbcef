#include "engine/physics/Collider.h"

#include "engine/physics/Physics.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"

#include <cmath>

#include <glm/mat3x3.hpp>

namespace engine {

Collider::~Collider() { Physics::Unregister(*this); }

void Collider::OnShown() { Physics::Register(*this); }

void Collider::OnHidden() { Physics::Unregister(*this); }

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    if (!IsActiveAndEnabled() || !(maxDistance >= 0) || math::Dot(ray.direction, ray.direction) < 0.5f)
        return false;
    RaycastHit found;
    if (!IntersectRay(ray, maxDistance, found))
        return false;
    found.collider = this;
    found.object = &Object();
    hit = found;
    return true;
}

void Collider::ReadFields(FieldReader& fields) { fields.Read("isTrigger", isTrigger); }

void Collider::WriteFields(FieldWriter& fields) const { fields.Write("isTrigger", isTrigger); }

Mat4 Collider::WorldMatrix() const { return GetNode().LocalToWorld(); }

std::optional<float> Collider::EnterSphere(const Ray& ray, Vec3 center, float radius)
{
    const Vec3 offset = ray.origin - center;
    const float c = math::Dot(offset, offset) - radius * radius;
    if (c <= 0)
        return std::nullopt;
    const float b = math::Dot(offset, ray.direction);
    const float discriminant = b * b - c;
    if (b > 0 || discriminant < 0)
        return std::nullopt;
    return -b - std::sqrt(discriminant);
}

bool Collider::ToLocal(const Mat4& localToWorld, const Ray& ray, Ray& local, float& localPerWorld)
{
    const glm::mat3 linear(localToWorld);
    if (std::abs(glm::determinant(linear)) < 1e-18f)
        return false;
    const glm::mat3 inverse = glm::inverse(linear);
    const Vec3 direction = inverse * ray.direction;
    localPerWorld = math::Length(direction);
    local.origin = inverse * (ray.origin - Vec3(localToWorld[3]));
    local.direction = direction / localPerWorld;
    return true;
}

Vec3 Collider::NormalToWorld(const Mat4& localToWorld, Vec3 localNormal)
{
    // Normals follow the inverse transpose, so they stay perpendicular under non-uniform scale.
    return math::Normalized(glm::transpose(glm::inverse(glm::mat3(localToWorld))) * localNormal);
}

Collider::Volume Collider::BoxVolume(const Mat4& localToWorld, const Bounds& local)
{
    Volume box;
    box.kind = Volume::Kind::Box;
    box.center = Vec3(localToWorld * Vec4(local.center, 1));
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3 column(localToWorld[axis]);
        const float length = math::Length(column);
        box.axes[size_t(axis)] = length > 0 ? column / length : box.axes[size_t(axis)];
        box.halfExtents[axis] = local.extents[axis] * length;
    }
    return box;
}

} // namespace engine
