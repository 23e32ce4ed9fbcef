#pragma once

namespace game {

class DelauneyTriangulation;
class Polygon;
class SimpleMesh;

// The polygon kit's triangulations to and from editable meshes; the kit itself knows no meshes.
class PolygonMesh {
public:
    // Appends every pool point (unused ones too) as a vertex at (x, y, 0), normal +z, white, uv (0, 0),
    // code 1, and every triangle with its corners offset by the mesh's former vertex count.
    static void CopyToSimpleMesh(const DelauneyTriangulation& triangulation, SimpleMesh& mesh);
    // A new pool of the vertices' (x, y) and one triangle per mesh triangle; rebuilds the edges.
    static bool SetFrom(DelauneyTriangulation& triangulation, const SimpleMesh& mesh);
    // SetFrom, then the flip loop with the angle test.
    static bool DelauneyTriangulateByFlipping(DelauneyTriangulation& triangulation, const SimpleMesh& mesh);
    // Appends the outline band of the ring (see StraightSkeleton), normals +z, code 0, submesh 0.
    static void CreatePolygonOutlineMesh(const Polygon& polygon, SimpleMesh& mesh, float width, float u_factor,
        bool seamless_u, bool adjust_for_3d);
};

} // namespace game
