#include "engine/sdl/GlMeshCache.h"

#include "engine/render/Mesh.h"

namespace engine {

GlMeshCache::Uploaded GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) { return Get(mesh, nullptr); }

GlMeshCache::Uploaded GlMeshCache::GetStandIn(const std::shared_ptr<Mesh>& mesh, const Bounds& grid)
{
    return Get(mesh, &grid);
}

GlMeshCache::Uploaded GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh, const Bounds* grid)
{
    if (!mesh || mesh->AllTriangles().empty())
        return {};
    Entry& entry = entries[mesh.get()];
    const bool sameMesh = !entry.mesh.owner_before(mesh) && !mesh.owner_before(entry.mesh) && entry.geometry;
    if (!sameMesh) {
        entry.mesh = mesh;
        entry.version = 0;
        entry.geometry = std::make_unique<GlGeometry>();
    }
    if (entry.version != mesh->Version()) {
        entry.chunks = grid ? std::make_unique<MeshChunks>(*mesh, *grid) : std::make_unique<MeshChunks>(*mesh);
        Upload(*mesh, *entry.geometry, entry.chunks->Indices());
        entry.version = mesh->Version();
    }
    return {entry.geometry.get(), entry.chunks.get()};
}

void GlMeshCache::Upload(const Mesh& mesh, GlGeometry& geometry, const std::vector<uint32_t>& extra)
{
    const auto& positions = mesh.Positions();
    const auto& normals = mesh.Normals();
    const auto& uvs = mesh.Uvs();
    const auto& colors = mesh.Colors32();
    std::vector<GlVertex> vertices(positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        GlVertex& v = vertices[i];
        v.position = positions[i];
        if (!normals.empty())
            v.normal = normals[i];
        if (!uvs.empty())
            v.uv = uvs[i];
        if (!colors.empty())
            v.color = colors[i];
    }
    // A mesh holds at most Mesh::MaxVertices, so 16-bit indices always reach.
    const auto& all = mesh.AllTriangles();
    std::vector<uint16_t> indices(all.begin(), all.end());
    indices.insert(indices.end(), extra.begin(), extra.end());
    geometry.Upload(vertices, indices);
}

void GlMeshCache::Sweep() { std::erase_if(entries, [](const auto& item) { return item.second.mesh.expired(); }); }

} // namespace engine
