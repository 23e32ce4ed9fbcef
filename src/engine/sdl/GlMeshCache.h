#pragma once

#include "engine/base/Bounds.h"
#include "engine/render/MeshChunks.h"
#include "engine/sdl/GlGeometry.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class Mesh;

// Meshes on the GPU, keyed by the mesh: uploaded when first drawn and again whenever the mesh's
// version moves. An entry remembers its mesh weakly, so a mesh that is gone (or a new one at the same
// address) never reuses stale buffers, and Sweep frees what nothing draws any more. A large mesh's
// buffer holds its triangles twice: as the mesh lists them, then sorted into its chunks.
class GlMeshCache {
public:
    struct Uploaded {
        const GlGeometry* geometry = nullptr;
        // Empty for a small mesh; its indices follow the mesh's own in the geometry.
        const MeshChunks* chunks = nullptr;
    };

    // A null geometry for a mesh without triangles.
    Uploaded Get(const std::shared_ptr<Mesh>& mesh);
    // A far stand-in, its cells cut on the grid of the mesh it stands in for (grid, that mesh's bounds).
    Uploaded GetStandIn(const std::shared_ptr<Mesh>& mesh, const Bounds& grid);
    // Frees the buffers of meshes that no longer exist.
    void Sweep();
    size_t Size() const { return entries.size(); }
    // Puts a mesh's vertices and triangles, then the extra indices, into geometry.
    static void Upload(const Mesh& mesh, GlGeometry& geometry, const std::vector<uint32_t>& extra = {});

private:
    Uploaded Get(const std::shared_ptr<Mesh>& mesh, const Bounds* grid);

    struct Entry {
        std::weak_ptr<Mesh> mesh;
        uint64_t version = 0;
        std::unique_ptr<GlGeometry> geometry;
        std::unique_ptr<MeshChunks> chunks;
    };
    std::unordered_map<const Mesh*, Entry> entries;
};

} // namespace engine
