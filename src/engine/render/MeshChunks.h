#pragma once

#include "engine/base/Bounds.h"

#include <cstdint>
#include <vector>

namespace engine {

class Mesh;

// A large mesh's triangles sorted into the cells of a grid over its bounds, so that a renderer can
// leave out the cells a camera does not see (a region's thousands of scattered trees). Each submesh's
// triangles keep their order within a cell; the sorted list holds every submesh after the other.
class MeshChunks {
public:
    struct Chunk {
        size_t first = 0; // into Indices()
        size_t count = 0;
        Bounds bounds;    // of the chunk's triangles, in the mesh's space
        uint32_t cell = 0; // the grid cell's key: chunks cut on one grid share keys where they share a cell
    };

    // Meshes with fewer triangles are drawn whole: a cut would cost more draws than it saves.
    static constexpr size_t MinTriangles = 1000;
    // Cells along the longest side of the bounds.
    static constexpr int CellsAcross = 6;

    // Empty (no chunks) for a mesh below MinTriangles.
    explicit MeshChunks(const Mesh& mesh);
    // Cut on the grid over another mesh's bounds, whatever its size: a simpler stand-in for that mesh
    // then holds each of its places in the same cells.
    MeshChunks(const Mesh& mesh, const Bounds& grid);

    bool Empty() const { return indices.empty(); }
    const std::vector<uint32_t>& Indices() const { return indices; }
    // The chunks of the submesh, in the order their indices follow one another.
    const std::vector<Chunk>& Of(int submesh) const { return bySubmesh[size_t(submesh)]; }

private:
    void Cut(const Mesh& mesh, const Bounds& grid);

    std::vector<uint32_t> indices;
    std::vector<std::vector<Chunk>> bySubmesh;
};

} // namespace engine
