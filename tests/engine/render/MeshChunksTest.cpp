/*
 * Cuts meshes into chunks by grid cell and checks that no triangle is lost, doubled or put in a
 * box that does not hold it. The meshes come from one generator with a set seed, so every run sees
 * the same triangles. A mesh below the triangle minimum stays whole, unless it is cut on the grid
 * of another mesh's bounds. The last test leaves chunks aside and checks the distances at which a
 * renderer swaps to its far mesh or hides.
 */
#include "TestRuntime.h"

#include "engine/base/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshChunks.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

using namespace engine;

namespace {

using Triangle = std::array<uint32_t, 3>;

// Small triangles scattered over a 10-unit patch, split into two submeshes.
Mesh Scattered(int triangles)
{
    Random::Seed(3);
    std::vector<Vec3> positions;
    std::vector<uint32_t> first, second;
    for (int t = 0; t < triangles; ++t) {
        const Vec3 at(Random::Range(-5.0f, 5.0f), Random::Range(0.0f, 0.5f), Random::Range(-5.0f, 5.0f));
        // Every third triangle goes to submesh 1, so 3000 triangles split into 2000 and 1000, with
        // both submeshes spread over the same patch.
        auto& list = t % 3 == 0 ? second : first;
        for (const Vec3 corner : {Vec3(0), Vec3(0.1f, 0, 0), Vec3(0, 0.2f, 0.1f)}) {
            // No vertex is shared, and the indices rise within each submesh. The order check on
            // the chunks relies on that.
            list.push_back(uint32_t(positions.size()));
            positions.push_back(at + corner);
        }
    }
    Mesh mesh("Scattered");
    mesh.SetPositions(positions);
    mesh.SetTriangles(first, 0);
    mesh.SetTriangles(second, 1);
    return mesh;
}

// Both first and count are in indices, not triangles, and count must be a multiple of 3.
std::vector<Triangle> TrianglesOf(const std::vector<uint32_t>& indices, size_t first, size_t count)
{
    std::vector<Triangle> list;
    for (size_t i = first; i < first + count; i += 3)
        list.push_back({indices[i], indices[i + 1], indices[i + 2]});
    return list;
}

} // namespace

TEST(MeshChunks, EverySubmeshTriangleLandsInExactlyOneChunkThatHoldsIt)
{
    const Mesh mesh = Scattered(3000);
    const MeshChunks chunks(mesh);
    ASSERT_FALSE(chunks.Empty());
    for (int s = 0; s < mesh.SubmeshCount(); ++s) {
        const Mesh::Submesh part = mesh.GetSubmesh(s);
        std::vector<Triangle> expected = TrianglesOf(mesh.AllTriangles(), part.start, part.count);
        std::vector<Triangle> found;
        EXPECT_GT(chunks.Of(s).size(), 8u) << "the patch is cut into cells";
        for (const MeshChunks::Chunk& chunk : chunks.Of(s)) {
            // The mesh lists its triangles with rising indices, so a chunk that kept their order
            // is already sorted.
            const auto inChunk = TrianglesOf(chunks.Indices(), chunk.first, chunk.count);
            // The box is widened by 0.0001 in all, half on each side, because rebuilding it from
            // centre and size can round a corner vertex out of it.
            for (const Triangle& t : inChunk)
                for (const uint32_t v : t)
                    EXPECT_TRUE(Bounds(chunk.bounds.center, chunk.bounds.Size() + Vec3(1e-4f)).Contains(mesh.Positions()[v]));
            // Within a cell the triangles keep the mesh's order.
            EXPECT_TRUE(std::is_sorted(inChunk.begin(), inChunk.end()));
            found.insert(found.end(), inChunk.begin(), inChunk.end());
        }
        // Cutting regroups the triangles, so both lists are sorted before they are compared. Equal
        // lists then mean that none is missing and none appears twice.
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(expected, found) << "submesh " << s;
    }
}

TEST(MeshChunks, ASmallMeshIsDrawnWhole)
{
    // One triangle below the minimum, the largest mesh that is still left whole.
    EXPECT_TRUE(MeshChunks(Scattered(int(MeshChunks::MinTriangles) - 1)).Empty());
}

TEST(MeshChunks, AStandInCutOnTheMeshsGridSharesItsCells)
{
    const Mesh mesh = Scattered(3000);
    // Every third triangle of the mesh, at the same places: too few to be cut on its own.
    Mesh standIn("StandIn");
    standIn.SetPositions(mesh.Positions());
    std::vector<uint32_t> some;
    const auto& all = mesh.AllTriangles();
    for (size_t t = 0; t + 2 < all.size() && some.size() / 3 + 1 < MeshChunks::MinTriangles; t += 9)
        some.insert(some.end(), {all[t], all[t + 1], all[t + 2]});
    standIn.SetTriangles(some);
    ASSERT_TRUE(MeshChunks(standIn).Empty());
    const MeshChunks chunks(mesh);
    const MeshChunks onGrid(standIn, mesh.Bounds());
    ASSERT_FALSE(onGrid.Empty());
    std::vector<uint32_t> cells;
    for (int s = 0; s < mesh.SubmeshCount(); ++s)
        for (const MeshChunks::Chunk& chunk : chunks.Of(s))
            cells.push_back(chunk.cell);
    for (const MeshChunks::Chunk& chunk : onGrid.Of(0)) {
        EXPECT_NE(std::find(cells.begin(), cells.end(), chunk.cell), cells.end()) << "cell " << chunk.cell;
        const auto sameCell = std::find_if(chunks.Of(0).begin(), chunks.Of(0).end(), [&](const auto& c) { return c.cell == chunk.cell; });
        if (sameCell != chunks.Of(0).end()) {
            EXPECT_TRUE(Bounds(sameCell->bounds.center, sameCell->bounds.Size() + Vec3(1e-4f)).Contains(chunk.bounds.center));
        }
    }
}

class FarStandIn : public TestRuntime {};

TEST_F(FarStandIn, AndTheHiddenDistanceCountFromTheBoxsNearestPointAndAreKeptByACopy)
{
    SceneObject& object = SceneObject::Create("Trees");
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    const Bounds box(Vec3(0), Vec3(2));
    EXPECT_FALSE(renderer.FarFor(box, Vec3(100, 0, 0))) << "no stand-in, never far";
    renderer.SetFarMesh(std::make_shared<Mesh>("Far"), 4);
    // The box reaches 1 from the centre, so an eye at x = 4.9 is 3.9 away and near, and one at 5
    // is exactly 4 away and already far. At (3.9, 3.9) the nearest corner is 4.1 away, at (3.5,
    // 3.5) only 3.5.
    for (const auto& [eye, far] : {std::pair {Vec3(0), false}, std::pair {Vec3(4.9f, 0, 0), false}, std::pair {Vec3(5, 0, 0), true},
             std::pair {Vec3(0, -6, 0), true}, std::pair {Vec3(3.9f, 3.9f, 0), true}, std::pair {Vec3(3.5f, 3.5f, 0), false}})
        EXPECT_EQ(renderer.FarFor(box, eye), far) << eye.x << ", " << eye.y;
    EXPECT_FALSE(renderer.HiddenFor(box, Vec3(1000, 0, 0))) << "shown at every distance unless told";
    renderer.SetHiddenFrom(9);
    // Again from the face at x = 1: 8.9 away is shown, and exactly 9 is hidden.
    EXPECT_FALSE(renderer.HiddenFor(box, Vec3(9.9f, 0, 0)));
    EXPECT_TRUE(renderer.HiddenFor(box, Vec3(10, 0, 0)));
    const MeshRenderer* copy = Resources::Instantiate(object)->GetComponent<MeshRenderer>();
    ASSERT_NE(copy, nullptr);
    // The copy points to the same far mesh; the geometry is not duplicated.
    EXPECT_EQ(copy->FarMesh(), renderer.FarMesh());
    EXPECT_EQ(copy->FarFrom(), 4);
    EXPECT_EQ(copy->HiddenFrom(), 9);
}
