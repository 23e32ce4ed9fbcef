#pragma once

#include "engine/base/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Mesh;
class Node;
} // namespace engine

namespace game {

// An editable triangle mesh: plain vertex and triangle lists to weld, clip and clean before the
// result goes to the renderer. The operations share one set of scratch lists so that repeated
// conversions allocate nothing once the lists have grown; that makes them non-re-entrant, main
// thread only.
class SimpleMesh {
public:
    struct Triangle;

    // Filled by the edge finder; triangles hold shared references so both sides of an edge see one record.
    struct Edge {
        // In the corner order of the first triangle found with the edge.
        int32_t idx0 = 0;
        int32_t idx1 = 0;
        int32_t tri0 = -1;
        // -1 on the border; a third triangle on the edge is not recorded.
        int32_t tri1 = -1;

        int32_t GetOtherTriangle(int32_t not_this_tri) const { return not_this_tri == tri0 ? tri1 : tri0; }
        // The triangles across the other two edges of triangle tri, -1 where that edge is on the border.
        void GetTwoNextTriangleNeighbors(
            const std::vector<Triangle>& triangles, int32_t tri, int32_t& tn0, int32_t& tn1) const;
        // False when, on either side, the two triangles flanking the edge's triangle are neighbours:
        // collapsing it would fold the surface.
        bool IsEdgeCollapsible(const std::vector<Triangle>& triangles) const;
    };

    // Each edge once, whatever the order of its two vertices. Add edges through AddEdge only: lookups go
    // through an index by vertex pair, which gives the same first edge a scan of the list would.
    class EdgeList {
    public:
        void Clear();
        // The first edge joining the two vertices in either order, -1 for none.
        int32_t FindEdge(int32_t idx0, int32_t idx1) const;
        // A new border edge, or the existing one with tri as its second triangle if it has none yet.
        int32_t AddEdge(int32_t idx0, int32_t idx1, int32_t tri);
        // Empties loop and lists the first border edge, if any.
        void FindEdgeLoop(std::vector<int32_t>& loop) const;

        std::vector<std::shared_ptr<Edge>> edges;

    private:
        std::unordered_map<uint64_t, int32_t> byVertices;
    };

    struct Vertex {
        engine::Vec3 pos {0, 0, 0};
        engine::Vec3 normal {0, 0, 1};
        engine::Rgba color {1, 1, 1, 1};
        engine::Vec2 texuv {0, 0};
        // 0 coastline, 1 interior, 8 mountain; bit 8 (256) is RemoveUnusedVertices' scratch mark.
        int32_t code = 0;
        float occlusion = 0;

        // Back to the defaults, occlusion left as it is.
        void Init();
    };

    struct Triangle {
        int32_t idx0 = 0;
        int32_t idx1 = 0;
        int32_t idx2 = 0;
        // Edge e_k lies opposite corner k.
        std::shared_ptr<Edge> e0;
        std::shared_ptr<Edge> e1;
        std::shared_ptr<Edge> e2;
        int32_t submesh = 0;

        // Whether one of the edges has tri_neighbor on a side: true for the triangle itself, and for -1
        // when it has a border edge.
        bool IsNeighborTo(int32_t tri_neighbor) const;
        // Rotates the corners (and edges) one place; the winding stays.
        void Turn();
        // Turns until idx0 is idx0_match, at most twice; false when the triangle lacks that vertex.
        bool TurnTriangleToMatchIdx0(int32_t idx0_match);
    };

    // The kinds of outline band corner; a sharp right turn of a clockwise ring is convex.
    enum class OutlineFace { REGULAR = 0, CONVEX_SHARP = 1, CONCAVE_SHARP = 2 };

    SimpleMesh() = default;
    // A mesh loaded from one submesh of a render mesh (negative for all), without a pivot.
    SimpleMesh(const engine::Mesh& mesh, int submesh);

    // Empties both lists and numSubmeshes; reserves only when the vertex capacity is short.
    void Init(int numVerts, int numTris);
    void Clear() { Init(0, 0); }

    // Loads a render mesh's submesh (negative for all), its positions carried through pivot's
    // local-to-world transform when given, behind the current content or in its place.
    void CreateFromMesh(const engine::Mesh& mesh, const engine::Node* pivot = nullptr, bool add_to_current = false,
        int submesh = -1);
    // Writes this mesh as the render mesh's only submesh, cut to the render mesh's vertex limit.
    void CopyToMesh(engine::Mesh& mesh) const;
    void Append(const SimpleMesh& m);

    // Not normalised: its length is twice the triangle's area.
    engine::Vec3 GetTriangleNormal(int tri_idx) const;
    // Flat shading: three vertices of its own per triangle, carrying the face normal.
    void MakeSharpEdges();
    void RemoveUnusedVertices();
    void RemoveDegenerateTriangles();
    // Welds vertices closer than pos_threshold whose normals differ by at most angle_threshold degrees.
    void MergeVertices(float pos_threshold, float angle_threshold);

    // Fills clipped_mesh (emptied first, another mesh than this one) with the part of every triangle where
    // dot(p - point, normal) <= 0, each with vertices of its own carrying the triangle's radial normal.
    // Vertices made on the plane get code 1 and their indices are appended to cut_indices when given.
    void ClipByPlane(engine::Vec3 point, engine::Vec3 normal, SimpleMesh& clipped_mesh,
        std::vector<int32_t>* cut_indices = nullptr) const;
    // Appends the kept part of one convex polygon over face_vertices as a fan in the face's winding.
    void AddPolygonClippedByPlane(const std::vector<int32_t>& face_indices, const std::vector<Vertex>& face_vertices,
        engine::Vec3 plane_point, engine::Vec3 plane_normal, engine::Vec3 face_normal,
        std::vector<int32_t>* cut_face = nullptr);
    // Orders face by growing counter-clockwise angle about normal, starting just after face[0], which
    // ends last.
    static void SortIndicesByClockwise(std::vector<int32_t>& face, const SimpleMesh& mesh, engine::Vec3 normal);

    // Rebuilds edgeList from the triangles and stores each triangle's edges (e_k opposite corner k).
    void FindEdgesFromTriangles(EdgeList& edgeList);
    // Code 1 everywhere, then 0 at both ends of every border edge.
    void SetCoastlineVertexCodes();
    // Appends to mesh one wall quad per border edge of edges, from the edge to the edge moved by extrusion_dir.
    void CreateExtrudedBorderEdges(
        const std::vector<std::shared_ptr<Edge>>& edges, engine::Vec3 extrusion_dir, SimpleMesh& mesh) const;
    // Only rebuilds the triangles' edge references; no vertex or triangle changes.
    void RepairTJunctions();

    // Writes the mesh as Wavefront OBJ text (z mirrored, faces reversed), replacing the file; false, with
    // the path logged, when the file cannot be written.
    bool ExportToObj(const std::filesystem::path& file_name) const;

    // t of the first listed triangle that the line crosses (behind the origin too), -1 for none.
    float Raycast(engine::Vec3 origin, engine::Vec3 dir) const;
    // The line test of Raycast; the sign of t is not checked.
    static bool triangle_intersection(
        engine::Vec3 v1, engine::Vec3 v2, engine::Vec3 v3, engine::Vec3 o, engine::Vec3 d, float& t);

    // Frees the shared scratch lists.
    static void Reset();

    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    // Render meshes loaded so far; the next load tags its triangles with this number.
    int32_t numSubmeshes = 0;
};

} // namespace game
