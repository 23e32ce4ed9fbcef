#pragma once

#include "engine/physics/Bvh.h"
#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

class FieldWriter;

class Mesh;

// A triangle mesh in the node's space. Rays are taken into that space and tested through a
// bounding-volume hierarchy; both faces of a triangle count. Trigger overlaps use the mesh's box.
class MeshCollider final : public Collider {
public:
    MeshCollider() = default;
    MeshCollider(const std::vector<Vec3>& positions, const std::vector<uint32_t>& triangles);

    // Replaces the mesh: three indices into positions per triangle. An index beyond the positions
    // leaves the collider empty and logs an error.
    bool SetMesh(const std::vector<Vec3>& positions, const std::vector<uint32_t>& triangles);
    // The render mesh's positions and the triangles of all its submeshes, as they are now (a later
    // change to the mesh needs another call).
    bool SetMesh(const Mesh& mesh);
    size_t TriangleCount() const { return bvh.TriangleCount(); }
    Bounds LocalBounds() const { return bvh.GetBounds(); }

    Bounds WorldBounds() const override;
    Volume WorldVolume() const override;
    // "mesh": a mesh resource path.
    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    bool IntersectRay(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    Bvh bvh;
};

} // namespace engine
