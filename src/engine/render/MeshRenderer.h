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

    // A simpler stand-in drawn where the camera is at least farFrom away: cell by cell for a mesh cut
    // into cells, else for the whole renderer. Its submeshes match the mesh's.
    const std::shared_ptr<Mesh>& FarMesh() const { return farMesh; }
    float FarFrom() const { return farFrom; }
    void SetFarMesh(std::shared_ptr<Mesh> value, float from);
    // Whether the stand-in is drawn for a box (in world space) seen from the eye.
    bool FarFor(const Bounds& box, Vec3 eye) const;
    // Not drawn where the camera is at least this far away (0: at every distance), cell by cell for a mesh
    // cut into cells: what is too small to matter there.
    float HiddenFrom() const { return hiddenFrom; }
    void SetHiddenFrom(float distance) { hiddenFrom = distance; }
    // Whether a box (in world space) is beyond it, seen from the eye.
    bool HiddenFor(const Bounds& box, Vec3 eye) const;
    // Its triangles blend to the same picture in any order (one colour and alpha, as the trees'
    // shadows), so a blended mesh cut into cells is drawn cell by cell too.
    bool BlendsInAnyOrder() const { return blendsInAnyOrder; }
    void SetBlendsInAnyOrder(bool value) { blendsInAnyOrder = value; }

    // The mesh's bounds carried into the world; a point at the node without a mesh.
    Bounds WorldBounds() const override;

    // The renderer's fields plus "mesh": a mesh path, "farMesh" (a mesh path), "farFrom", "hiddenFrom"
    // and "blendsInAnyOrder".
    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

private:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> farMesh;
    float farFrom = 0;
    float hiddenFrom = 0;
    bool blendsInAnyOrder = false;
};

} // namespace engine
