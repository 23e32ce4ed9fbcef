#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>

namespace engine {
class FieldReader;
class Mesh;
class Texture;
} // namespace engine

namespace game {

class GeoPos;
class SimpleMesh;

// A textured strip on the land along the great circle between two places, lifted a little above the
// ground. Its mesh is cut out of the merged land, so it follows every hill and coast; it is cut again
// whenever its end points, placement or size change while the game runs.
class EarthDecal : public engine::Component {
public:
    std::string GPS1;
    std::string GPS2;
    float width = 1;
    float length = 1;
    float height = 0.1f;
    std::shared_ptr<engine::Texture> tex;

    // Every land mesh in world coordinates, built by the first cut and kept for the run.
    static std::unique_ptr<SimpleMesh> meshEarth;

    void UpdateDecalMesh(bool world);
    void UpdateDecalMesh(const GeoPos& a, const GeoPos& b, bool world);
    static void CreateEarthSimpleMesh();
    // The mesh the last cut wrote; null before the first.
    const std::shared_ptr<engine::Mesh>& DecalMesh() const { return meshCut; }

    static void Reset();

    // "GPS1", "GPS2": coordinate texts; "width", "length", "height"; "tex": a texture path.
    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;

private:
    void Check();
    void PlaceByNode();
    void RecordLastValues();
    void WriteMesh(const SimpleMesh& cut);

    engine::Vec3 lastPos {0, 0, 0};
    engine::Quat lastRot {1, 0, 0, 0};
    float lastWidth = 0;
    float lastLength = 0;
    float lastHeight = 0;
    std::string lastGPS1;
    std::string lastGPS2;
    std::shared_ptr<engine::Texture> lastTex;
    // The empty mesh of a strip whose ends coincide.
    std::shared_ptr<engine::Mesh> meshDecal;
    // This decal's own render mesh, so that no two decals write one mesh.
    std::shared_ptr<engine::Mesh> meshCut;
    bool firstFrame = true;
};

} // namespace game
