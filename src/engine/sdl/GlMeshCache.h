#pragma once

#include "engine/sdl/GlGeometry.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class Mesh;

// Meshes on the GPU, keyed by the mesh: uploaded when first drawn and again whenever the mesh's
// version moves. An entry remembers its mesh weakly, so a mesh that is gone (or a new one at the same
// address) never reuses stale buffers, and Sweep frees what nothing draws any more.
class GlMeshCache {
public:
    // Null for a mesh without triangles.
    const GlGeometry* Get(const std::shared_ptr<Mesh>& mesh);
    // Frees the buffers of meshes that no longer exist.
    void Sweep();
    size_t Size() const { return entries.size(); }
    // Puts a mesh's vertices and triangles into geometry.
    static void Upload(const Mesh& mesh, GlGeometry& geometry);

private:
    struct Entry {
        std::weak_ptr<Mesh> mesh;
        uint64_t version = 0;
        std::unique_ptr<GlGeometry> geometry;
    };
    std::unordered_map<const Mesh*, Entry> entries;
};

} // namespace engine
