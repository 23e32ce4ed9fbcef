#pragma once

#include "engine/render/Renderer.h"

#include <memory>

namespace engine {

class FieldWriter;

class Mesh;

// Draws a mesh, usually shared with other renderers, with one material per submesh.
class MeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> value) { mesh = std::move(value); }

    // The mesh's bounds carried into the world; a point at the node without a mesh.
    Bounds WorldBounds() const override;

    // The renderer's fields plus "mesh": a mesh path.
    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

private:
    std::shared_ptr<Mesh> mesh;
};

} // namespace engine
