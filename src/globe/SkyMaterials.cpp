/*
 * Looks up a material by a path held in content, with null as the single answer for failure.
 */
#include "globe/SkyMaterials.h"

#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"

#include <string>

namespace game {

std::shared_ptr<engine::Material> ReadSkyMaterial(engine::FieldReader& fields, std::string_view key)
{
    std::string path;
    // An absent key returns here without the report made below.
    if (!fields.Has(key) || !fields.Read(key, path))
        return nullptr;
    auto material = engine::Material::Load(path);
    // Getting the default material back is taken as a failed load.
    if (material == engine::Material::Default()) {
        fields.Report(key, "no material '" + path + "'");
        return nullptr;
    }
    return material;
}

} // namespace game
