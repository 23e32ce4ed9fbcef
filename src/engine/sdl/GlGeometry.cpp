#include "engine/sdl/GlGeometry.h"

#include <epoxy/gl.h>

namespace engine {

GlGeometry::GlGeometry()
{
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    GlVertex::DescribeAttributes();
    // The element buffer binding is part of the vertex array's state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBindVertexArray(0);
}

GlGeometry::~GlGeometry()
{
    glDeleteBuffers(1, &ibo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

void GlGeometry::Upload(const std::vector<GlVertex>& vertices, const std::vector<uint16_t>& indices, bool streamed)
{
    indexType = GL_UNSIGNED_SHORT;
    indexSize = sizeof(uint16_t);
    indexCount = indices.size();
    UploadBytes(vertices, indices.data(), indices.size() * sizeof(uint16_t), streamed);
}

void GlGeometry::Upload(const std::vector<GlVertex>& vertices, const std::vector<uint32_t>& indices, bool streamed)
{
    indexType = GL_UNSIGNED_INT;
    indexSize = sizeof(uint32_t);
    indexCount = indices.size();
    UploadBytes(vertices, indices.data(), indices.size() * sizeof(uint32_t), streamed);
}

void GlGeometry::UploadBytes(const std::vector<GlVertex>& vertices, const void* indices, size_t indexBytes, bool streamed)
{
    const GLenum usage = streamed ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GlVertex)), vertices.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes), indices, usage);
    glBindVertexArray(0);
}

void GlGeometry::DrawTriangles(size_t first, size_t count) const
{
    if (count == 0 || first + count > indexCount)
        return;
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, GLsizei(count), indexType,
        reinterpret_cast<const void*>(static_cast<uintptr_t>(first * indexSize)));
}

} // namespace engine
