#pragma once

#include "engine/render/Renderer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FieldWriter;

class Mesh;
class Node;

// One mesh deformed by bones: nodes of the model named by paths from the model's root, the parent
// of this renderer's object ("metarig/Bone/spine/head"). Bone i moves the vertices weighted to it by
// its current transform against the mesh's bind pose i.
class SkinnedMeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> value) { mesh = std::move(value); }

    Node* RootBone() const;
    void SetRootBone(Node* bone);
    // Null entries for bones that have been removed.
    std::vector<Node*> Bones() const;
    void SetBones(const std::vector<Node*>& list);
    // The node at a path from the model's root; null when there is none.
    Node* FindBone(std::string_view path) const;

    // Rewrites one vertex colour of the shared mesh, so every renderer of that mesh shows it.
    // False without a mesh or past its vertices.
    bool SetVertexColor(size_t vertex, Rgba colour);

    // Per bone, the matrix that carries a vertex of the bind pose to where the bone has it now, both
    // in this renderer's local frame (identity for a missing bone or bind pose).
    std::vector<Mat4> BoneMatrices() const;
    // The mesh as the bones pose it now, in this renderer's local frame; false without a mesh.
    bool BakeMesh(Mesh& out) const;

    // A box around the mesh carried by every bone, so it holds the deformed mesh whatever the weights.
    Bounds WorldBounds() const override;

    // The renderer's fields plus "mesh": a mesh path, "rootBone": a bone path, "bones": [bone paths].
    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    void OnCreate() override;

private:
    Mat4 BoneMatrix(size_t i, const Mat4& toLocal) const;
    Node& ModelRoot() const;

    std::shared_ptr<Mesh> mesh;
    Handle<SceneObject> rootBone;
    std::vector<Handle<SceneObject>> bones;
    std::string rootBonePath;
    std::vector<std::string> bonePaths;
};

} // namespace engine
