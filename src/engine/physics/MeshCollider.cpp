#include "engine/physics/MeshCollider.h"

#include "engine/render/Mesh.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace engine {

MeshCollider::MeshCollider(const std::vector<Vec3>& positions, const std::vector<uint32_t>& triangles)
{
    SetMesh(positions, triangles);
}

bool MeshCollider::SetMesh(const std::vector<Vec3>& positions, const std::vector<uint32_t>& triangles)
{
    return bvh.Build(positions, triangles);
}

bool MeshCollider::SetMesh(const Mesh& mesh) { return SetMesh(mesh.Positions(), mesh.AllTriangles()); }

void MeshCollider::ReadFields(FieldReader& fields)
{
    Collider::ReadFields(fields);
    if (fields.ReadShared("mesh", bvh))
        return;
    std::string path;
    if (!fields.Read("mesh", path))
        return;
    if (const auto mesh = Mesh::Load(path))
        SetMesh(*mesh);
    else
        fields.Report("mesh", "no mesh '" + path + "'");
}

void MeshCollider::WriteFields(FieldWriter& fields) const
{
    Collider::WriteFields(fields);
    // The built hierarchy itself: the collider may have been given positions that no mesh holds.
    if (!bvh.Empty())
        fields.WriteShared("mesh", bvh);
}

Bounds MeshCollider::WorldBounds() const
{
    return bvh.Empty() ? Bounds(Vec3(WorldMatrix()[3]), Vec3(0)) : LocalBounds().Transformed(WorldMatrix());
}

Collider::Volume MeshCollider::WorldVolume() const
{
    if (bvh.Empty()) {
        Volume nothing;
        nothing.kind = Volume::Kind::None;
        return nothing;
    }
    return BoxVolume(WorldMatrix(), LocalBounds());
}

bool MeshCollider::IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    if (bvh.Empty())
        return false;
    const Mat4 toWorld = WorldMatrix();
    Ray local;
    float localPerWorld = 0;
    if (!ToLocal(toWorld, ray, local, localPerWorld))
        return false;
    Bvh::Hit found;
    if (!bvh.Raycast(local, maxDistance * localPerWorld, found))
        return false;
    hit.distance = found.distance / localPerWorld;
    hit.point = ray.GetPoint(hit.distance);
    const Vec3 normal = NormalToWorld(toWorld, found.normal);
    hit.normal = math::Dot(normal, ray.direction) > 0 ? -normal : normal;
    hit.triangleIndex = found.triangle;
    hit.barycentricCoordinate = found.barycentric;
    return true;
}

} // namespace engine
