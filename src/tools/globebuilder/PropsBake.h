#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class FieldReader;
class Mesh;
} // namespace engine

namespace game {

// Scatters low-poly trees on the baked land with the props placer's seeded rule, one placer per land
// cell of each region, and merges each region's trees into one solid mesh, its far stand-in (the
// crowns alone) and one shadow mesh. Writes the meshes and the props template the globe scene loads
// into the output folder, or, on any error, nothing at all.
class PropsBake : public engine::Component {
public:
    static constexpr size_t MaxVertices = 65000;
    static constexpr float CellDegrees = 3;
    // Trees keep this far from a city's spot, so merged trees never hide one.
    static constexpr float CityClearance = 0.12f;

    // The regions that get trees, named like the land objects below the globe.
    std::vector<std::string> regions;
    std::string tree = "templates/props/Tree";
    std::string material = "materials/sky/Tree";
    std::string cities = "data/cities.csv";
    int treesPerRegion = 700;
    // From this distance the trees are drawn without their trunks, hidden under the crown or a few
    // pixels tall by then.
    float farFrom = 4;
    // From this distance the shadows are left out: under the crown but for a rim a third of a pixel wide.
    float shadowsHiddenFrom = 9;
    // Where the bake writes; PROPS_BAKE_OUT overrides it.
    std::string output;

    // Bakes everything into memory; false, logged, on any error.
    bool Bake();
    bool Write(const std::filesystem::path& folder) const;
    const std::map<std::string, std::shared_ptr<engine::Mesh>>& Meshes() const { return meshes; }

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;

private:
    bool ReadCities();
    bool BakeRegion(const std::string& region, int index);
    bool NearCity(engine::Vec3 pos) const;

    std::vector<engine::Vec3> cityPositions;
    std::map<std::string, std::shared_ptr<engine::Mesh>> meshes;
    std::string templateText;
};

} // namespace game
