#include "TestRuntime.h"

#include "engine/base/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshChunks.h"

#include <algorithm>
#include <array>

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
        auto& list = t % 3 == 0 ? second : first;
        for (const Vec3 corner : {Vec3(0), Vec3(0.1f, 0, 0), Vec3(0, 0.2f, 0.1f)}) {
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
            const auto inChunk = TrianglesOf(chunks.Indices(), chunk.first, chunk.count);
            for (const Triangle& t : inChunk)
                for (const uint32_t v : t)
                    EXPECT_TRUE(Bounds(chunk.bounds.center, chunk.bounds.Size() + Vec3(1e-4f)).Contains(mesh.Positions()[v]));
            // Within a cell the triangles keep the mesh's order.
            EXPECT_TRUE(std::is_sorted(inChunk.begin(), inChunk.end()));
            found.insert(found.end(), inChunk.begin(), inChunk.end());
        }
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(expected, found) << "submesh " << s;
    }
}

TEST(MeshChunks, ASmallMeshIsDrawnWhole)
{
    EXPECT_TRUE(MeshChunks(Scattered(int(MeshChunks::MinTriangles) - 1)).Empty());
}
