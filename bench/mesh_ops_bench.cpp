/*
 * Times three operations on a region-sized SimpleMesh: clipping by planes, marking coastline
 * vertices and exporting to OBJ. Region builds the same welded grid for each benchmark before its
 * clock starts. Clipping leaves that mesh untouched and writes into two scratch meshes, whereas
 * the coastline pass works on the region in place. The export first splits the mesh into sharp
 * edges, outside the timing.
 */
#include "mesh/SimpleMesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

// Longitude 0, latitude 0 maps to (0, 0, -6.01), and latitude 90 lies on the positive y axis. The
// factor 0.017453292 is pi / 180.
Vec3 OnGlobe(float lonDeg, float latDeg)
{
    const float lon = lonDeg * 0.017453292f;
    const float lat = latDeg * 0.017453292f;
    return Vec3(std::cos(lat) * std::sin(lon), std::sin(lat), -std::cos(lat) * std::cos(lon)) * 6.01f;
}

// A region-sized land patch: 30 x 20 degrees at 0.2-degree steps on the globe, 150 x 72 cells (21,600
// triangles), welded, as a region is before flat shading.
game::SimpleMesh Region()
{
    constexpr int Columns = 150;
    constexpr int Rows = 72;
    game::SimpleMesh mesh;
    for (int y = 0; y <= Rows; ++y)
        for (int x = 0; x <= Columns; ++x) {
            game::SimpleMesh::Vertex v;
            v.pos = OnGlobe(float(x) * 0.2f, 30 + float(y) * 0.2f);
            v.normal = v.pos / 6.01f;
            mesh.vertices.push_back(v);
        }
    // Vertices were pushed row by row, 151 to a row, so at(0, 1) is 151. The first cell becomes
    // triangles (0, 151, 152) and (0, 152, 1), which share the diagonal and keep the same winding.
    const auto at = [](int x, int y) { return y * (Columns + 1) + x; };
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Columns; ++x) {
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
    return mesh;
}

// A decal's cut: four planes round a 2-degree square, each clip feeding the next.
void FourClipsOfARegion(benchmark::State& state)
{
    const game::SimpleMesh region = Region();
    const Vec3 centre = OnGlobe(15, 40);
    // Two unit tangents at the centre, perpendicular to it and to each other. They give the clip
    // planes their normals.
    const Vec3 east = engine::math::Normalized(engine::math::Cross(Vec3(0, 1, 0), centre));
    const Vec3 north = engine::math::Normalized(engine::math::Cross(centre, east));
    // The length of one degree of arc at radius 6.01, about 0.105, so opposite planes stand two
    // degrees apart.
    const float half = 6.01f * 0.017453292f;
    game::SimpleMesh a;
    game::SimpleMesh b;
    for (auto _ : state) {
        // The scratch meshes alternate as input and output, so no clip reads the mesh it is
        // writing. The fourth result lands in b, which is why b is the one counted below.
        region.ClipByPlane(centre + east * half, east, a);
        a.ClipByPlane(centre - east * half, -east, b);
        b.ClipByPlane(centre + north * half, north, a);
        a.ClipByPlane(centre - north * half, -north, b);
        benchmark::DoNotOptimize(b.triangles.data());
    }
    state.counters["kept"] = double(b.triangles.size());
}
BENCHMARK(FourClipsOfARegion)->Unit(benchmark::kMillisecond);

void CoastCodesOfARegion(benchmark::State& state)
{
    game::SimpleMesh region = Region();
    for (auto _ : state) {
        // From the second pass on, this runs over vertices that already carry codes from the pass
        // before.
        region.SetCoastlineVertexCodes();
        benchmark::DoNotOptimize(region.vertices.data());
    }
}
BENCHMARK(CoastCodesOfARegion)->Unit(benchmark::kMillisecond);

void ExportARegionToObj(benchmark::State& state)
{
    game::SimpleMesh region = Region();
    region.MakeSharpEdges();
    const auto path = std::filesystem::temp_directory_path() / "globetrail-mesh-ops-bench.obj";
    for (auto _ : state)
        benchmark::DoNotOptimize(region.ExportToObj(path));
    state.counters["vertices"] = double(region.vertices.size());
    std::filesystem::remove(path);
}
BENCHMARK(ExportARegionToObj)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
