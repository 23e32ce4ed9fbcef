#pragma once

#include "polygon/Polygon.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Component;
class FieldReader;
class MeshRenderer;
class SceneObject;
class Texture;
} // namespace engine

namespace game {

class DB_Countries;
class Shape;
class SimpleMesh;

// What the land bakers share: their map files, the land objects they copy, the map frame's uv and
// the projection onto the globe.
class LandBaker {
public:
    // The map files named by a baker: the attribute table first, then the geometry. Either null when it
    // cannot be read (logged by its reader); the baker stops then.
    struct MapFiles {
        DB_Countries* table = nullptr;
        Shape* shape = nullptr;
        bool Ok() const { return table && shape; }
    };

    // Relative names are under the tools' map data; fileNameSHP gets ".shp" when it lacks it, and
    // fileNameDBF the table's name.
    static MapFiles Open(std::string& fileNameSHP, std::string& fileNameDBF);
    // Reads a texture field given as a content path; false, logged, when the path names no picture.
    static bool ReadTexture(engine::FieldReader& fields, const char* key, std::shared_ptr<engine::Texture>& out);
    // False, logged with its place in the list, when an entry holds no render mesh.
    static bool CheckSources(const std::vector<engine::Handle<engine::MeshRenderer>>& holders, const std::string& owner);

    // Whether the interiors of two rectangles intersect; touching edges do not count.
    static bool Overlap(const Polygon::Rect& a, const Polygon::Rect& b);
    // ((x + 180) / 360, (y + 90) / 180).
    static engine::Vec2 MapUv(engine::Vec3 pos);
    // The blue channel of the map at uv times factor; 0 without a map or with factor 0.
    static float Height(const engine::Texture* map, float factor, engine::Vec2 uv);
    // The direction of (lon, lat) in degrees on the globe: east +x, north +y, longitude 0 at -z.
    static engine::Vec3 GlobeDirection(float lon, float lat);
    // Moves a map-frame vertex onto the sphere of radius + height; its normal points outwards.
    static void Project(engine::Vec3& pos, engine::Vec3& normal, float height, float radius);

    // A copy of original, active, under owner's node and named name, showing mesh through a render mesh
    // of its own (a mesh collider on it takes that mesh too). Null, logged, when original is missing or
    // has no MeshRenderer.
    static engine::SceneObject* MakeLandObject(const engine::Component& owner, const engine::SceneObject* original,
        const std::string& name, const SimpleMesh& mesh);
    // A table value of field (-1: none, giving an empty text) as stored, padding included.
    static std::string FieldValue(const DB_Countries* table, int field, int record);
};

} // namespace game
