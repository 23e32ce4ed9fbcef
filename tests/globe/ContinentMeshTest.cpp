/*
 * Feeds small hand-made meshes to ContinentMesh and checks how it places points on the globe,
 * snaps low coast onto the flat facets of the sea, counts edges to the shore and merges several
 * sources into one target. The fixture holds one such component, on an object named Europe. Tests
 * set its public fields, such as the mask, the sources and the switches, before they call SnapMesh
 * or ProcessMesh. The last test covers calls that must leave the target as it was.
 */
#include "globe/ContinentMesh.h"

#include "TestRuntime.h"

#include "mesh/SimpleMesh.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"

#include <cmath>

using namespace game;
using engine::Vec3;

namespace {

class ContinentMeshTest : public TestRuntime {
protected:
    ContinentMeshTest() : land(engine::SceneObject::Create("Europe").AddComponent<ContinentMesh>()) {}
    ~ContinentMeshTest() override { SimpleMesh::Reset(); }

    // A 2 x 1 mask: red over the western half of the map, black over the eastern.
    static std::shared_ptr<engine::Texture> WestRedMask()
    {
        // Point filtering and clamping keep the border hard: u = 0.25 reads pure red and u = 0.75
        // pure black, with no blend of the two pixels.
        auto mask = std::make_shared<engine::Texture>(2, 1);
        mask->SetPixel(0, 0, {1, 0, 0, 1});
        mask->SetPixel(1, 0, {0, 0, 0, 1});
        mask->SetFilter(engine::Texture::FilterMode::Point);
        mask->SetWrap(engine::Texture::WrapMode::Clamp);
        return mask;
    }

    static SimpleMesh::Vertex VertexAt(float lat, float lon, float r, int code, float u)
    {
        SimpleMesh::Vertex v;
        v.pos = ContinentMesh::GetSurfacePoint(lat, lon, r);
        v.code = code;
        v.texuv = {u, 0.5f};
        return v;
    }

    // The sea facet's plane under a direction, by its three corners as the sea mesh has them.
    static float AboveFacet(Vec3 p, float lat, float lon)
    {
        const float step = 7.2f;
        // Rounds down to the south-west corner of the 7.2 degree cell. For 10, 20: floor(100 /
        // 7.2) = 13 gives 3.6, and floor(200 / 7.2) = 27 gives 14.4.
        const float lat0 = std::floor((lat + 90) / step) * step - 90;
        const float lon0 = std::floor((lon + 180) / step) * step - 180;
        // Three corners settle the plane for both triangles of the cell, because its south and
        // north edges are parallel chords and all four corners are coplanar. Not for the row at
        // the south pole, where a and b coincide and leave no normal.
        const Vec3 a = ContinentMesh::GetSurfacePoint(lat0, lon0, 6);
        const Vec3 b = ContinentMesh::GetSurfacePoint(lat0, lon0 + step, 6);
        const Vec3 c = ContinentMesh::GetSurfacePoint(lat0 + step, lon0, 6);
        Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        // Turns the normal away from the globe's centre, so that a positive result means above the
        // facet.
        if (glm::dot(n, a) < 0)
            n = -n;
        return glm::dot(p - a, n);
    }

    // An n x n grid of quads in the plane z = 6, one unit apart, coloured by colour.
    static std::shared_ptr<engine::Mesh> Grid(int n, float x0, engine::Rgba colour = {1, 1, 1, 1})
    {
        std::vector<Vec3> positions;
        std::vector<engine::Rgba> colours;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                // Row i sets y and column j sets x, so vertex (i, j) has the number i * (n + 1) +
                // j. The index lambda below and the shore test's own at() depend on this order.
                positions.emplace_back(x0 + float(j), float(i), 6);
                colours.push_back(colour);
            }
        std::vector<uint32_t> indices;
        const auto at = [n](int i, int j) { return uint32_t(i * (n + 1) + j); };
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                indices.insert(indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        auto mesh = std::make_shared<engine::Mesh>("grid");
        mesh->SetPositions(std::move(positions));
        mesh->SetColors(colours);
        mesh->SetTriangles(std::move(indices));
        return mesh;
    }

    ContinentMesh& land;
};

TEST(ContinentMeshSurfacePoint, LongitudeZeroOnPlusZ)
{
    const struct {
        float lat, lon;
        Vec3 expected;
    } cases[] = {{0, 0, {0, 0, 6}}, {0, 90, {6, 0, 0}}, {0, -90, {-6, 0, 0}}, {90, 45, {0, 6, 0}}, {0, 180, {0, 0, -6}}};
    for (const auto& c : cases) {
        const Vec3 p = ContinentMesh::GetSurfacePoint(c.lat, c.lon, 6);
        EXPECT_NEAR(glm::distance(p, c.expected), 0, 1e-4f) << c.lat << ", " << c.lon;
    }
}

TEST_F(ContinentMeshTest, CoastVerticesSnapOnlyLowAndUnderRedMask)
{
    land.texCoast = WestRedMask();
    const struct {
        float radius;
        int code;
        float u;
        bool allVertices;
        bool snapped;
        int codeAfter;
    } cases[] = {
        {6.005f, 0, 0.25f, false, true, 0},  // low coast under red
        {6.02f, 0, 0.25f, false, false, 1},  // too high: counts as inland from now on
        {6.005f, 0, 0.75f, false, false, 0}, // black mask
        {6.005f, 1, 0.25f, false, false, 1}, // inland
        {6.005f, 1, 0.25f, true, true, 1},   // inland, every vertex snapped
        {6.005f, 1, 0.75f, true, false, 1},  // every vertex, yet black mask
    };
    const float lat = 10, lon = 20;
    for (const auto& c : cases) {
        land.all_vertices = c.allVertices;
        SimpleMesh mesh;
        mesh.vertices.push_back(VertexAt(lat, lon, c.radius, c.code, c.u));
        SimpleMesh::Vertex before = mesh.vertices[0];
        land.SnapMesh(mesh);
        const Vec3 after = mesh.vertices[0].pos;
        const auto label = testing::Message() << "radius " << c.radius << " code " << c.code << " u " << c.u;
        // The code is checked for unsnapped vertices too: the one at 6.02 stays where it is, yet
        // turns from 0 to 1.
        EXPECT_EQ(mesh.vertices[0].code, c.codeAfter) << label;
        if (c.snapped) {
            // The cross product of the two directions is near zero when the vertex moved along its
            // own radius, so latitude and longitude are kept.
            EXPECT_NEAR(glm::length(glm::cross(glm::normalize(after), glm::normalize(before.pos))), 0, 1e-5f) << label;
            EXPECT_NEAR(AboveFacet(after, lat, lon), 0.0001f, 2e-5f) << label;
            EXPECT_LT(glm::length(after), 6.0f) << label; // the facet lies inside the sphere
        } else {
            EXPECT_EQ(after, before.pos) << label;
        }
    }
}

TEST_F(ContinentMeshTest, SnapLogsItsCount)
{
    land.texCoast = WestRedMask();
    SimpleMesh mesh;
    mesh.vertices = {VertexAt(-40, -100, 6.001f, 0, 0.1f), VertexAt(-40, -101, 6.001f, 0, 0.1f),
        VertexAt(-40, -102, 6.5f, 0, 0.1f)};
    engine::Log::Capture log;
    land.SnapMesh(mesh);
    EXPECT_TRUE(log.Contains("2 vertices on Europe snapped to water mesh"));
}

TEST_F(ContinentMeshTest, DistanceToShoreAlongEdges)
{
    SimpleMesh triangle;
    triangle.CreateFromMesh(*Grid(1, 0), nullptr, false, -1);
    // With one triangle of the quad gone, the other has no neighbour: all its edges are border, so
    // all 3 vertices are shore.
    triangle.triangles.pop_back();
    triangle.RemoveUnusedVertices();
    ASSERT_EQ(triangle.vertices.size(), 3u);
    for (const float d : ContinentMesh::FindDistToShore(triangle))
        EXPECT_EQ(d, 0);

    // 44 x 44 quads: the centre is 22 edges from the border, beyond the wave's 20 steps.
    SimpleMesh grid;
    grid.CreateFromMesh(*Grid(44, 0), nullptr, false, -1);
    const std::vector<float> dist = ContinentMesh::FindDistToShore(grid);
    const auto at = [&](int i, int j) { return dist[size_t(i * 45 + j)]; };
    // No edge changes i or j by more than 1, so the distance is the smallest of i, j, 44 - i and
    // 44 - j: 5 for (5, 9), 20 for (20, 22).
    EXPECT_EQ(at(0, 7), 0);
    EXPECT_FLOAT_EQ(at(1, 7), 1);
    EXPECT_FLOAT_EQ(at(5, 9), 5);
    EXPECT_FLOAT_EQ(at(20, 22), 20);
    // These two lie 22 and 21 edges in, more than 20, so both hold 1000, the value of a vertex the
    // wave did not reach.
    EXPECT_EQ(at(22, 22), 1000);
    EXPECT_EQ(at(21, 22), 1000);
}

TEST_F(ContinentMeshTest, SourcesWeldAcrossTheirSeamAndKeepCornerColours)
{
    // Two grids meeting at x = 2 (within the weld distance); west red, east blue.
    auto west = Grid(2, 0, {1, 0, 0, 1});
    auto east = Grid(2, 2.00005f, {0, 0, 1, 1});
    // -1 and 0 both select all of a grid here, as it has a single submesh. West comes first, so
    // its vertices survive the weld.
    land.sources = {{west, -1}, {east, 0}};
    land.snap_coast = false;
    land.targetMesh = std::make_shared<engine::Mesh>("target");

    land.sharp_edges = false;
    ASSERT_TRUE(land.ProcessMesh());
    EXPECT_EQ(land.targetMesh->VertexCount(), 15u); // 5 x 3, the seam's 3 once
    const auto& uvs = land.targetMesh->Uvs();
    const auto& pos = land.targetMesh->Positions();
    size_t seamInside = 0;
    // Looks for the middle vertex of the seam. Left unwelded, it would still be on its grid's
    // border, with distance 0.
    for (size_t i = 0; i < pos.size(); ++i)
        if (std::abs(pos[i].x - 2) < 0.001f && pos[i].y == 1) {
            seamInside = i;
            EXPECT_FLOAT_EQ(uvs[i].x, 1); // no longer a border: one edge from the shore
        }
    EXPECT_EQ(land.targetMesh->Colors()[seamInside].b, 0); // the surviving (western) vertex's colour

    // Now each of the 16 triangles (2 grids of 4 quads) gets 3 corners of its own, which makes 48
    // vertices.
    land.sharp_edges = true;
    ASSERT_TRUE(land.ProcessMesh());
    EXPECT_EQ(land.targetMesh->VertexCount(), 16u * 3);
    const auto colours = land.targetMesh->Colors();
    // pos was bound before this second run, so the loop relies on it showing the rebuilt
    // positions: indices now reach 47, where the welded mesh had 15 vertices.
    const auto& indices = land.targetMesh->AllTriangles();
    for (size_t t = 0; t * 3 < indices.size(); ++t) {
        // The centroid tells which source a triangle came from, even at the seam: cx is at most
        // 5/3 in the west and at least 7/3 in the east. All three corners must carry that source's
        // colour, although the seam's vertices were merged.
        float cx = 0;
        for (size_t k = 0; k < 3; ++k)
            cx += pos[indices[t * 3 + k]].x / 3;
        for (size_t k = 0; k < 3; ++k) {
            const engine::Rgba c = colours[indices[t * 3 + k]];
            EXPECT_EQ(c.r, cx < 2 ? 1 : 0) << "triangle " << t;
            EXPECT_EQ(c.b, cx < 2 ? 0 : 1) << "triangle " << t;
        }
    }
}

TEST_F(ContinentMeshTest, TheObjectsRendererShowsTheTarget)
{
    auto& renderer = land.Object().AddComponent<engine::MeshRenderer>();
    land.sources = {{Grid(1, 0), -1}};
    land.snap_coast = false;
    land.targetMesh = std::make_shared<engine::Mesh>("target");
    ASSERT_TRUE(land.ProcessMesh());
    EXPECT_EQ(renderer.SharedMesh(), land.targetMesh);
}

TEST_F(ContinentMeshTest, WeldFoldedTrianglesAreDropped)
{
    // A sliver whose two corners lie within the weld distance: it folds to a line.
    auto mesh = std::make_shared<engine::Mesh>("sliver");
    // Vertices 1 and 3 become one. The triangle 1, 2, 3 then names a corner twice and goes,
    // leaving the 3 indices of the first.
    mesh->SetPositions({{0, 0, 6}, {1, 0, 6}, {0, 1, 6}, {1, 0.00001f, 6}});
    mesh->SetTriangles({0, 2, 1, 1, 2, 3});
    land.sources = {{mesh, -1}};
    land.snap_coast = false;
    land.targetMesh = std::make_shared<engine::Mesh>("target");
    ASSERT_TRUE(land.ProcessMesh());
    EXPECT_EQ(land.targetMesh->AllTriangles().size(), 3u);
}

TEST_F(ContinentMeshTest, RefusedWithoutTouchingTheTarget)
{
    auto target = std::make_shared<engine::Mesh>("target");
    // The single vertex is a marker: a count of 1 afterwards shows that a refused call wrote
    // nothing.
    target->SetPositions({{1, 2, 3}});
    land.targetMesh = target;
    land.sources = {{Grid(1, 0), 3}};
    {
        engine::Log::Capture log;
        EXPECT_FALSE(land.ProcessMesh());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no submesh 3"));
    }
    // snap_coast keeps its default here, which is on, so the missing mask is an error.
    land.sources = {{Grid(1, 0), -1}};
    {
        engine::Log::Capture log;
        EXPECT_FALSE(land.ProcessMesh()); // coast to snap, no mask
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "texCoast"));
    }
    EXPECT_EQ(target->VertexCount(), 1u);

    // Having no sources is not a failure: the call returns true, logs nothing and does not empty
    // the target.
    land.sources.clear();
    engine::Log::Capture log;
    EXPECT_TRUE(land.ProcessMesh());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(target->VertexCount(), 1u);
}

} // namespace
