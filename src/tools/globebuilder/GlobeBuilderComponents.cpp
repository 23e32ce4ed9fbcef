/*
 * Binds the globe builder's ten component types to text names through the engine's component
 * registry, so that scene content can ask for them by name. The work is one flat run of
 * registrations, and no step uses the result of another.
 */
#include "tools/globebuilder/GlobeBuilderComponents.h"

#include "tools/globebuilder/CreateMesh.h"
#include "tools/globebuilder/CreateSphere.h"
#include "tools/globebuilder/GlobeBake.h"
#include "tools/globebuilder/MapPreview.h"
#include "tools/globebuilder/MeshAnnotation.h"
#include "tools/globebuilder/MeshClipper.h"
#include "tools/globebuilder/MeshTessellator.h"
#include "tools/globebuilder/PropsBake.h"
#include "tools/globebuilder/ObjLoader.h"
#include "tools/globebuilder/PolygonizerTest.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterGlobeBuilderComponents()
{
    // The quoted text is the key, separate from the C++ name: this class sits in the namespace
    // tools, yet its key has no prefix. Renaming a class leaves its key unchanged; changing a key
    // breaks content that uses it.
    engine::ComponentRegistry::Register<tools::CreateMesh>("CreateMesh");
    engine::ComponentRegistry::Register<CreateSphere>("CreateSphere");
    engine::ComponentRegistry::Register<GlobeBake>("GlobeBake");
    engine::ComponentRegistry::Register<MapPreview>("MapPreview");
    engine::ComponentRegistry::Register<MeshAnnotation>("MeshAnnotation");
    engine::ComponentRegistry::Register<MeshClipper>("MeshClipper");
    engine::ComponentRegistry::Register<MeshTessellator>("MeshTessellator");
    engine::ComponentRegistry::Register<ObjLoader>("ObjLoader");
    engine::ComponentRegistry::Register<PolygonizerTest>("PolygonizerTest");
    engine::ComponentRegistry::Register<PropsBake>("PropsBake");
}

} // namespace game
