#include "engine/render/MeshRenderer.h"

#include "engine/render/Mesh.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <utility>

namespace engine {

Bounds MeshRenderer::WorldBounds() const
{
    if (!mesh)
        return Bounds(GetNode().Position(), Vec3(0));
    return mesh->Bounds().Transformed(GetNode().LocalToWorld());
}

void MeshRenderer::SetFarMesh(std::shared_ptr<Mesh> value, float from)
{
    farMesh = std::move(value);
    farFrom = from;
}

namespace {

// The box's nearest point decides, so no part of it near the eye loses its detail.
bool AtLeast(const Bounds& box, Vec3 eye, float distance)
{
    // Per axis, how far the eye lies outside the box, 0 within it. With extents 1 around the
    // origin and the eye at (4, 0, 0) this is (3, 0, 0), and 9 >= 9 holds for distance 3. Squares
    // avoid the root.
    const Vec3 outside = glm::max(glm::abs(eye - box.center) - box.extents, Vec3(0));
    return glm::dot(outside, outside) >= distance * distance;
}

} // namespace

bool MeshRenderer::FarFor(const Bounds& box, Vec3 eye) const { return farMesh && AtLeast(box, eye, farFrom); }

bool MeshRenderer::HiddenFor(const Bounds& box, Vec3 eye) const { return hiddenFrom > 0 && AtLeast(box, eye, hiddenFrom); }

void MeshRenderer::ReadFields(FieldReader& f)
{
    Renderer::ReadFields(f);
    std::string path;
    // The path is tried only when ReadShared returns false; if both fail, the mesh stays as it
    // was.
    if (!f.ReadShared("mesh", mesh) && f.Read("mesh", path))
        mesh = Mesh::Load(path);
    path.clear();
    if (!f.ReadShared("farMesh", farMesh) && f.Read("farMesh", path))
        farMesh = Mesh::Load(path);
    f.Read("farFrom", farFrom);
    f.Read("hiddenFrom", hiddenFrom);
    f.Read("blendsInAnyOrder", blendsInAnyOrder);
}

void MeshRenderer::WriteFields(FieldWriter& f) const
{
    Renderer::WriteFields(f);
    if (mesh)
        f.WriteShared("mesh", mesh);
    if (farMesh) {
        f.WriteShared("farMesh", farMesh);
        f.Write("farFrom", farFrom);
    }
    if (hiddenFrom > 0)
        f.Write("hiddenFrom", hiddenFrom);
    if (blendsInAnyOrder)
        f.Write("blendsInAnyOrder", true);
}

} // namespace engine
