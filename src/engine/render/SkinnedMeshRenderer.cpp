#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

namespace engine {

Node& SkinnedMeshRenderer::ModelRoot() const
{
    Node& own = GetNode();
    return own.Parent() ? *own.Parent() : own;
}

Node* SkinnedMeshRenderer::RootBone() const { return rootBone ? &rootBone->GetNode() : nullptr; }

void SkinnedMeshRenderer::SetRootBone(Node* bone) { rootBone = bone ? Handle<SceneObject>(bone->Object()) : nullptr; }

std::vector<Node*> SkinnedMeshRenderer::Bones() const
{
    std::vector<Node*> out;
    out.reserve(bones.size());
    for (const auto& bone : bones)
        out.push_back(bone ? &bone->GetNode() : nullptr);
    return out;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Node*>& list)
{
    bones.clear();
    for (Node* bone : list)
        bones.push_back(bone ? Handle<SceneObject>(bone->Object()) : nullptr);
}

Node* SkinnedMeshRenderer::FindBone(std::string_view path) const { return ModelRoot().Find(path); }

bool SkinnedMeshRenderer::SetVertexColor(size_t vertex, Rgba colour) { return mesh && mesh->SetColor(vertex, colour); }

std::vector<Mat4> SkinnedMeshRenderer::BoneMatrices() const
{
    const Mat4 toLocal = GetNode().WorldToLocal();
    std::vector<Mat4> out(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        out[i] = BoneMatrix(i, toLocal);
    return out;
}

Mat4 SkinnedMeshRenderer::BoneMatrix(size_t i, const Mat4& toLocal) const
{
    if (bones[i] && mesh && i < mesh->BindPoses().size())
        return toLocal * bones[i]->GetNode().LocalToWorld() * mesh->BindPoses()[i];
    return Mat4(1);
}

bool SkinnedMeshRenderer::BakeMesh(Mesh& out) const
{
    if (!mesh)
        return false;
    out = *mesh;
    const auto& weights = mesh->BoneWeights();
    if (weights.empty() || bones.empty())
        return true;
    const std::vector<Mat4> skin = BoneMatrices();
    std::vector<Vec3> positions = mesh->Positions();
    std::vector<Vec3> normals = mesh->Normals();
    for (size_t v = 0; v < positions.size(); ++v) {
        Mat4 blend(0);
        for (size_t k = 0; k < 4; ++k)
            if (weights[v].weight[k] != 0 && weights[v].bone[k] < skin.size())
                blend += skin[weights[v].bone[k]] * weights[v].weight[k];
        positions[v] = Vec3(blend * Vec4(positions[v], 1));
        if (v < normals.size())
            normals[v] = math::Normalized(Vec3(blend * Vec4(normals[v], 0)));
    }
    out.SetPositions(std::move(positions));
    out.SetNormals(std::move(normals));
    return true;
}

Bounds SkinnedMeshRenderer::WorldBounds() const
{
    if (!mesh)
        return Bounds(GetNode().Position(), Vec3(0));
    const Mat4 toWorld = GetNode().LocalToWorld();
    if (mesh->BoneWeights().empty() || bones.empty())
        return mesh->Bounds().Transformed(toWorld);
    // Each vertex is a weighted mix of its bones' placements, so it lies inside the union of the
    // mesh box carried by each bone.
    const Mat4 toLocal = GetNode().WorldToLocal();
    Bounds box = mesh->Bounds().Transformed(toWorld * BoneMatrix(0, toLocal));
    for (size_t i = 1; i < bones.size(); ++i)
        box.Encapsulate(mesh->Bounds().Transformed(toWorld * BoneMatrix(i, toLocal)));
    return box;
}

void SkinnedMeshRenderer::ReadFields(FieldReader& f)
{
    Renderer::ReadFields(f);
    std::string path;
    if (!f.ReadShared("mesh", mesh) && f.Read("mesh", path))
        mesh = Mesh::Load(path);
    f.Read("rootBone", rootBonePath);
    f.Read("bones", bonePaths);
}

void SkinnedMeshRenderer::WriteFields(FieldWriter& f) const
{
    Renderer::WriteFields(f);
    if (mesh)
        f.WriteShared("mesh", mesh);
    f.Write("rootBone", rootBonePath);
    f.Write("bones", bonePaths);
}

void SkinnedMeshRenderer::OnCreate()
{
    // Bone paths from content resolve once the whole model exists.
    const auto resolve = [this](const std::string& p) {
        Node* bone = FindBone(p);
        if (!bone)
            Log::Error("SkinnedMeshRenderer on '" + GetNode().Path() + "': no bone '" + p + "'");
        return bone;
    };
    if (!rootBonePath.empty())
        SetRootBone(resolve(rootBonePath));
    if (!bonePaths.empty()) {
        std::vector<Node*> list;
        for (const auto& p : bonePaths)
            list.push_back(resolve(p));
        SetBones(list);
    }
    rootBonePath.clear();
    bonePaths.clear();
}

} // namespace engine
