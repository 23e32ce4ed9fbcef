#pragma once

#include "engine/scene/Component.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class FieldReader;
class Mesh;
class Texture;
} // namespace engine

namespace game {

class Shape;
class SimpleMesh;

// Bakes the globe's land from the map files and the region table: every part of every record goes to
// a region or is dropped (the table says which and why), each part becomes a mesh cut into cells of
// two degrees and projected onto the globe, and each region's ContinentMesh merges its parts. Writes
// the land meshes, the sea, the coast mask and the height map into the output folder, or, on any
// error, nothing at all.
class GlobeBake : public engine::Component {
public:
    static constexpr int MaskWidth = 2048;
    static constexpr int MaskHeight = 1024;
    static constexpr float HeightScale = 0.02f;
    static constexpr float CellDegrees = 2;

    struct Entry {
        std::string file;
        int record = 0;
        std::string name;
        int part = 0;
        std::string region; // empty: dropped
        std::string reason;
    };

    // The region names in the game's region order.
    std::vector<std::string> regions;
    // The table, under the tools' content folder.
    std::string table = "globe/regions.csv";
    // Where the bake writes; GLOBE_BAKE_OUT overrides it.
    std::string output;
    // When set, only this region's mesh is baked (with the mask and height map it needs).
    std::string only;
    // The cities sheet under content/ whose altitudes follow the land; the whole bake rewrites it.
    std::string cities = "data/cities.csv";

    // The table's rows; false, logged, when it cannot be read or a row is malformed.
    static bool ReadTable(const std::filesystem::path& path, std::vector<Entry>& entries);
    // Every part of every record of the table's files has exactly one row.
    static bool CheckCoverage(const std::vector<Entry>& entries);
    // Bakes everything into memory; false, logged, on any error.
    bool Bake();
    // What Bake made, by file name under the output folder.
    const std::map<std::string, std::shared_ptr<engine::Mesh>>& Meshes() const { return meshes; }
    // The cities sheet with the baked land's altitudes; empty when only one region was baked.
    const std::string& CitySheet() const { return citySheet; }
    // Writes what Bake made.
    bool Write(const std::filesystem::path& folder) const;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;

private:
    static Shape* OpenShape(const std::string& file);
    void MakeMaps(const std::vector<Entry>& entries);
    std::shared_ptr<engine::Mesh> BakePart(const Entry& entry, bool& ok) const;
    std::shared_ptr<engine::Mesh> BakeRegion(const std::string& region, const std::vector<Entry>& entries);
    static std::shared_ptr<engine::Mesh> MakeSea();
    bool MakeCitySheet();

    std::shared_ptr<engine::Texture> mask;
    std::shared_ptr<engine::Texture> heights;
    std::map<std::string, std::shared_ptr<engine::Mesh>> meshes;
    std::string citySheet;
};

} // namespace game
