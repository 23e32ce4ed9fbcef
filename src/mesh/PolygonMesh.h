#pragma once

namespace game {

class DelauneyTriangulation;
class IndexedPolygon;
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

    // Map rings (x longitude, y latitude in degrees) filled into a mesh at z = 0, normals +z, white.

    // A fan from the first entry over one new vertex (code 0) per entry of a convex ring.
    static void CopyConvexPolygonToSimpleMesh(const IndexedPolygon& p, SimpleMesh& mesh);
    // Delaunay triangles of the ring, cut into convex pieces first when asked; then the whole mesh's
    // coast codes.
    static void CopyPolygonToSimpleMesh(const IndexedPolygon& polyIndexed, SimpleMesh& mesh, bool convex_subdivision);
    // Cuts the ring into cells grid_length degrees of latitude high and about as wide on the globe, then
    // gives each cell an outline band or its triangles (and the whole mesh its coast codes). Cut points
    // join the ring's pool; the ring itself is taken as a copy.
    static void CopyPolygonToSimpleMeshGrid(IndexedPolygon polyIndexed, SimpleMesh& mesh, float grid_length,
        bool outline, float outline_in, float outline_out);
    // A band from outline_in to outline_out left of the ring (outside a clockwise ring), widened along x by
    // the longitude factor of each corner's latitude; thin inlets are filled instead. u runs along the
    // ring, v from 0 inside to 1 outside.
    static void CopyPolygonOutlineToSimpleMesh(
        const Polygon& poly, SimpleMesh& mesh, float outline_in, float outline_out);
};

} // namespace game
