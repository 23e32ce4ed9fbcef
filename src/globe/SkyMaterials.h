#pragma once

#include <memory>
#include <string_view>

namespace engine {
class FieldReader;
class Material;
} // namespace engine

namespace game {

// A shared material named by path at key; null, reported with the file and the key, when the file is
// missing, so that themed values are never written into the engine's default material.
std::shared_ptr<engine::Material> ReadSkyMaterial(engine::FieldReader& fields, std::string_view key);

} // namespace game
