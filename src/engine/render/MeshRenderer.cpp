#include "engine/render/MeshRenderer.h"

#include "engine/render/Mesh.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace engine {

Bounds MeshRenderer::WorldBounds() const
{
    if (!mesh)
        return Bounds(GetNode().Position(), Vec3(0));
    return mesh->Bounds().Transformed(GetNode().LocalToWorld());
}

void MeshRenderer::ReadFields(FieldReader& f)
{
    Renderer::ReadFields(f);
    std::string path;
    if (!f.ReadShared("mesh", mesh) && f.Read("mesh", path))
        mesh = Mesh::Load(path);
}

void MeshRenderer::WriteFields(FieldWriter& f) const
{
    Renderer::WriteFields(f);
    if (mesh)
        f.WriteShared("mesh", mesh);
}

} // namespace engine
