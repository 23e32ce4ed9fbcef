/*
 * Times the loading and the writing of a land-sized mesh file. A synthetic mesh supplies the data
 * for both: the load benchmark saves it under a temporary content root and reads it back by its
 * resource name, while the write benchmark serialises it in memory and touches no disk.
 */
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"
#include "engine/scene/Resources.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Flat-shaded land as the bake writes it: 21,666 triangles of three vertices each (64,998 vertices)
// with normals, uvs and colours.
engine::Mesh LandSizedMesh()
{
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec2> uvs;
    std::vector<uint32_t> triangles;
    for (uint32_t t = 0; t < 21666; ++t)
        for (uint32_t corner = 0; corner < 3; ++corner) {
            const float lon = 0.001f * float(t) + 0.0005f * float(corner);
            // Only the third corner is raised, which gives the triangle an area: triangle 0 has
            // (lon, lat) corners (0, 0), (0.0005, 0) and (0.001, 0.0004).
            const float lat = 0.0003f * float(t % 1000) + 0.0004f * float(corner == 2);
            positions.emplace_back(6 * std::cos(lat) * std::sin(lon), 6 * std::sin(lat), -6 * std::cos(lat) * std::cos(lon));
            uvs.emplace_back(lon, lat);
            triangles.push_back(3 * t + corner);
        }
    engine::Mesh mesh("Land");
    mesh.SetPositions(std::move(positions));
    mesh.SetUvs(std::move(uvs));
    // The colour array takes its length from VertexCount, so the positions must be set first.
    mesh.SetColors32(std::vector<engine::Rgba8>(mesh.VertexCount(), engine::Rgba8 {255, 0, 0, 255}));
    mesh.SetTriangles(std::move(triangles));
    mesh.RecalculateNormals();
    return mesh;
}

void BM_LoadLandMeshFile(benchmark::State& state)
{
    // The process id in the folder name keeps simultaneous runs from deleting each other's files.
    const auto folder = std::filesystem::temp_directory_path() / ("globetrail-mesh-file-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "meshes");
    LandSizedMesh().Save(folder / "meshes/Land.bytes");
    engine::Resources::SetContentRoot(folder);
    for (auto _ : state) {
        // Inside the timed loop, so the cost of the reset counts with the load.
        engine::Mesh::Reset();
        auto mesh = engine::Mesh::Load("meshes/Land");
        if (!mesh || mesh->VertexCount() != 64998)
            state.SkipWithError("the mesh file did not load");
        benchmark::DoNotOptimize(mesh);
    }
    engine::Mesh::Reset();
    engine::Resources::Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadLandMeshFile)->Unit(benchmark::kMillisecond);

void BM_WriteLandMeshFile(benchmark::State& state)
{
    const engine::Mesh mesh = LandSizedMesh();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::MeshFile::Write(mesh));
}
BENCHMARK(BM_WriteLandMeshFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
