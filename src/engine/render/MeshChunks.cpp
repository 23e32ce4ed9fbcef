/*
 * Copies a mesh's indices into one list regrouped by grid cell, and notes a chunk for each run of
 * triangles that share a submesh and a cell. Both constructors lead to Cut and differ in whose
 * bounds make the grid and in whether small meshes are skipped. The mesh is read only during
 * construction, so chunks do not follow a later change to it.
 */
#include "engine/render/MeshChunks.h"

#include "engine/render/Mesh.h"

#include <algorithm>
#include <utility>

namespace engine {

MeshChunks::MeshChunks(const Mesh& mesh)
{
    if (mesh.AllTriangles().size() / 3 >= MinTriangles)
        Cut(mesh, mesh.Bounds());
}

MeshChunks::MeshChunks(const Mesh& mesh, const Bounds& grid) { Cut(mesh, grid); }

void MeshChunks::Cut(const Mesh& mesh, const Bounds& grid)
{
    const auto& all = mesh.AllTriangles();
    const auto& positions = mesh.Positions();
    const Vec3 lo = grid.Min();
    const Vec3 size = grid.Size();
    // Cells are cubes: bounds of 12 by 4 by 6 give an edge of 2 on every axis. The floor of 1e-6
    // keeps the division below defined when the bounds have no size.
    const float cell = std::max(std::max(size.x, std::max(size.y, size.z)) / CellsAcross, 1e-6f);
    // A centroid on the far faces of the bounds falls in one cell more.
    constexpr uint32_t PerAxis = CellsAcross + 1;
    // The grid may belong to another mesh, so centroids outside it go to the nearest border cell.
    // The lower clamp comes before the cast because a negative float has no defined unsigned
    // value.
    const auto cellOf = [&](float v, int axis) { return std::min(uint32_t(std::max((v - lo[axis]) / cell, 0.0f)), PerAxis - 1); };
    indices.reserve(all.size());
    bySubmesh.resize(size_t(mesh.SubmeshCount()));
    std::vector<std::pair<uint32_t, size_t>> order;
    for (int s = 0; s < mesh.SubmeshCount(); ++s) {
        const Mesh::Submesh part = mesh.GetSubmesh(s);
        order.clear();
        for (size_t t = part.start; t + 2 < part.start + part.count; t += 3) {
            const Vec3 centroid = (positions[all[t]] + positions[all[t + 1]] + positions[all[t + 2]]) / 3.0f;
            // Cells 1, 2, 3 on x, y, z give the key (1 * 7 + 2) * 7 + 3 = 66.
            order.emplace_back((cellOf(centroid.x, 0) * PerAxis + cellOf(centroid.y, 1)) * PerAxis + cellOf(centroid.z, 2), t);
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < order.size();) {
            Chunk chunk;
            chunk.first = indices.size();
            // Starting from a real corner keeps the origin out of the box. The box covers whole
            // triangles, so it can reach beyond the cell.
            Vec3 min = positions[all[order[i].second]], max = min;
            const uint32_t key = order[i].first;
            for (; i < order.size() && order[i].first == key; ++i)
                for (size_t corner = 0; corner < 3; ++corner) {
                    const uint32_t v = all[order[i].second + corner];
                    indices.push_back(v);
                    min = glm::min(min, positions[v]);
                    max = glm::max(max, positions[v]);
                }
            chunk.count = indices.size() - chunk.first;
            chunk.bounds = Bounds::FromMinMax(min, max);
            chunk.cell = key;
            bySubmesh[size_t(s)].push_back(chunk);
        }
    }
}

} // namespace engine
