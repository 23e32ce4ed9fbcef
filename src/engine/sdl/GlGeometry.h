#pragma once

#include "engine/sdl/GlVertex.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A vertex array with its vertex and index buffers, in the GlVertex layout. Needs a current context
// to be made and destroyed.
class GlGeometry {
public:
    GlGeometry();
    ~GlGeometry();
    GlGeometry(const GlGeometry&) = delete;
    GlGeometry& operator=(const GlGeometry&) = delete;

    // Static data is drawn many times; streamed data (lines, text, the interface) about once.
    void Upload(const std::vector<GlVertex>& vertices, const std::vector<uint16_t>& indices, bool streamed = false);
    void Upload(const std::vector<GlVertex>& vertices, const std::vector<uint32_t>& indices, bool streamed = false);
    // Draws count indices from first as triangles; binds the array first.
    void DrawTriangles(size_t first, size_t count) const;

private:
    void UploadBytes(const std::vector<GlVertex>& vertices, const void* indices, size_t indexBytes, bool streamed);

    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ibo = 0;
    unsigned indexType = 0;
    size_t indexSize = 2;
    size_t indexCount = 0;
};

} // namespace engine
