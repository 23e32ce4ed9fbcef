#pragma once

#include <cstddef>

namespace engine {
class Mesh;
}

namespace game {

class SimpleMesh;

// Meshes built in code for the globe-building tools and the run time.
class CreateMesh {
public:
    // A flat ring in the x-y plane between radius1 and radius2 with segments quads; the texture runs
    // across the ring and repeats every uv_segments segments along it.
    static void CreateRing(engine::Mesh& mesh, float radius1, float radius2, int segments, int uv_segments);
    // Appends a map-frame part mesh (x longitude, y latitude in degrees, z height) to its record's mesh,
    // first projected in place onto the sphere of earth_radius when convert_to_3d is set. A part of more
    // than MaxPartVertices vertices is refused with an error naming record and part; false then.
    static bool AppendPartMesh(SimpleMesh& recordMesh, SimpleMesh& partMesh, int record, int part,
        bool convert_to_3d, float earth_radius);

    static constexpr size_t MaxPartVertices = 199999;
};

} // namespace game
