// OBJ meshes with vertex colours: the input parsed and flattened, then loaded at a resource path by an
// ObjLoader into its object's render mesh, whose normals and bounds are computed.
#include "FuzzRun.h"

#include "tools/globebuilder/ObjLoader.h"

#include "mesh/SimpleMesh.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    {
        const auto contents = game::ObjLoader::Parse(run.bytes, "meshes/fuzz.obj");
        game::SimpleMesh flat;
        game::ObjLoader::Flatten(contents, 0.5f, flat);
    }
    for (const float flatness : {0.0f, 1.0f}) {
        auto& object = engine::SceneObject::Create("Obj");
        object.AddComponent<engine::MeshRenderer>();
        auto& loader = object.AddComponent<game::ObjLoader>();
        loader.fileNameOBJ = run.WriteContent("meshes/fuzz.obj");
        loader.flatness = flatness;
        run.setUp.Step();
        if (const auto& mesh = object.GetComponent<engine::MeshRenderer>()->SharedMesh())
            mesh->RecalculateBounds();
    }
    game::SimpleMesh::Reset();
    return 0;
}
