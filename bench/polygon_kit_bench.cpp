/*
 * Times two routes to a Delaunay triangulation. The polygon route takes country rings, cuts each
 * into convex pieces and triangulates those. The mesh route loads an existing triangle grid into a
 * DelauneyTriangulation, repairs and flips its edges, and copies it out again. Both keep their
 * source data constant and build fresh working objects in each pass, so every pass does the same
 * work.
 */
#include "mesh/PolygonMesh.h"
#include "mesh/SimpleMesh.h"
#include "tools/globebuilder/Shape.h"
#include "polygon/DelauneyTriangulation.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using engine::Vec2;

// Every ring of the Natural Earth 1:110m countries, as the reader cleans them.
std::vector<game::Polygon> Rings()
{
    std::vector<game::Polygon> rings;
    const game::Shape* shape =
        game::Shape::CreateShape(std::string(GLOBETRAIL_TOOLS_CONTENT_DIR) + "/naturalearth/naturalearth_lowres.shp");
    // A shape that cannot be created yields an empty list, and the benchmark then reports zero
    // rings.
    if (!shape)
        return rings;
    for (const auto& record : shape->records)
        for (const auto& part : record.parts)
            rings.push_back(part.poly);
    return rings;
}

// What the map bake does per ring: clean, decompose, fan and flip.
void DecomposeFanFlipEveryRing(benchmark::State& state)
{
    const std::vector<game::Polygon> rings = Rings();
    engine::Log::SetQuiet(true);
    size_t triangles = 0;
    for (auto _ : state) {
        // Cleared in each pass, so the counter reports the triangles of one pass and not a sum
        // that grows with the iteration count.
        triangles = 0;
        for (const game::Polygon& ring : rings) {
            // The polygon is copied because the cleaning step below works on it in place and the
            // ring must be intact for the next pass. The copy is part of the measured time.
            game::IndexedPolygon indexed(std::make_shared<game::Polygon>(ring));
            indexed.RemoveProblemVertices(-1);
            std::vector<game::IndexedPolygon> pieces;
            indexed.ConvexDecomposition(pieces);
            game::DelauneyTriangulation triangulation;
            triangulation.DelauneyTriangulateByFlipping(pieces);
            triangles += triangulation.triangles.size();
        }
    }
    state.counters["rings"] = double(rings.size());
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(DecomposeFanFlipEveryRing)->Unit(benchmark::kMillisecond);

// A jittered grid of 100 x 100 cells split along one diagonal: 20,000 triangles.
game::SimpleMesh Grid()
{
    constexpr int cells = 100;
    // A fixed seed gives the same jitter, and so the same amount of flipping, in every run.
    engine::Random::Seed(5);
    game::SimpleMesh mesh;
    for (int y = 0; y <= cells; ++y) {
        for (int x = 0; x <= cells; ++x) {
            game::SimpleMesh::Vertex v;
            // The jitter is large enough to fold a triangle over. If the first cell's corners (0,
            // 0), (0, 1) and (1, 1) move to (-0.3, 0.3), (0.3, 0.7) and (0.7, 1.3), the winding
            // reverses, which gives the unfolding step real work.
            v.pos = {float(x) + engine::Random::Range(-0.3f, 0.3f), float(y) + engine::Random::Range(-0.3f, 0.3f), 0};
            mesh.vertices.push_back(v);
        }
    }
    const auto at = [](int x, int y) { return y * (cells + 1) + x; };
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            game::SimpleMesh::Triangle a;
            a.idx0 = at(x, y);
            a.idx1 = at(x, y + 1);
            a.idx2 = at(x + 1, y + 1);
            game::SimpleMesh::Triangle b;
            b.idx0 = at(x, y);
            b.idx1 = at(x + 1, y + 1);
            b.idx2 = at(x + 1, y);
            mesh.triangles.push_back(a);
            mesh.triangles.push_back(b);
        }
    }
    return mesh;
}

// The mesh path of the bake: read the mesh, unfold, flip to Delaunay, unfold, copy back.
void MeshSetFromAndFlipLoop(benchmark::State& state)
{
    const game::SimpleMesh grid = Grid();
    int flips = 0;
    for (auto _ : state) {
        game::DelauneyTriangulation triangulation;
        game::PolygonMesh::SetFrom(triangulation, grid);
        triangulation.FixInvalidEdgesByFlipping();
        // Only the Delaunay flips are counted; the edges flipped by the unfolding before and after
        // are not.
        flips = triangulation.DelauneyTriangulateByFlipping();
        triangulation.FixInvalidEdgesByFlipping();
        game::SimpleMesh out;
        game::PolygonMesh::CopyToSimpleMesh(triangulation, out);
        benchmark::DoNotOptimize(out.triangles.data());
    }
    state.counters["triangles"] = double(grid.triangles.size());
    state.counters["flips"] = double(flips);
}
BENCHMARK(MeshSetFromAndFlipLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
