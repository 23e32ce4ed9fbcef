// Mesh files: the input as a mesh at a resource path, then the uses that trust its indices: normals,
// bounds, each submesh's triangles and a collider's tree hit by a ray.
#include "FuzzRun.h"

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    run.WriteContent("meshes/fuzz.json");
    const auto mesh = engine::Mesh::Load("meshes/fuzz");
    if (!mesh)
        return 0;
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    for (int i = 0; i < mesh->SubmeshCount(); ++i)
        mesh->Triangles(i);
    auto& collider = engine::SceneObject::Create("Mesh").AddComponent<engine::MeshCollider>();
    if (collider.SetMesh(*mesh)) {
        engine::RaycastHit hit;
        engine::Physics::Raycast(engine::Ray({0, 0, -10}, {0, 0, 1}), 100, ~0u, hit);
    }
    return 0;
}
