#include "tools/globebuilder/GlobeBuilderComponents.h"

#include "tools/globebuilder/CreateSphere.h"
#include "tools/globebuilder/GlobeBake.h"
#include "tools/globebuilder/MapPreview.h"
#include "tools/globebuilder/MeshAnnotation.h"
#include "tools/globebuilder/ObjLoader.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterGlobeBuilderComponents()
{
    engine::ComponentRegistry::Register<CreateSphere>("CreateSphere");
    engine::ComponentRegistry::Register<GlobeBake>("GlobeBake");
    engine::ComponentRegistry::Register<MapPreview>("MapPreview");
    engine::ComponentRegistry::Register<MeshAnnotation>("MeshAnnotation");
    engine::ComponentRegistry::Register<ObjLoader>("ObjLoader");
}

} // namespace game
