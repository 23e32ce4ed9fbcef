/*
 * Helpers that take a land baker from file names to finished scene objects. Open and ReadTexture
 * fetch the inputs, and CheckSources vets the list of mesh holders before a baker dereferences
 * them. The map-frame helpers work on positions in degrees, so uv and height have to be taken
 * before Project replaces a position with a point on the globe. MakeLandObject then wraps the
 * finished mesh in a copy of a template object. The functions are static and keep no state between
 * calls.
 */
#include "tools/globebuilder/LandBaker.h"

#include "tools/globebuilder/DB_Countries.h"
#include "tools/globebuilder/Shape.h"

#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <filesystem>

namespace game {

namespace {

constexpr float DegToRad = 0.017453292f;

std::string UnderMapData(const std::string& name)
{
    if (name.empty() || std::filesystem::path(name).is_absolute())
        return name;
    return std::string(GLOBETRAIL_TOOLS_CONTENT_DIR) + "/" + name;
}

} // namespace

// CompanionTableName also completes geometry in place, so it has to run before geometry is handed
// back in fileNameSHP. The shape is not opened when the table fails, and Ok() is then false.
LandBaker::MapFiles LandBaker::Open(std::string& fileNameSHP, std::string& fileNameDBF)
{
    std::string geometry = UnderMapData(fileNameSHP);
    fileNameDBF = Shape::CompanionTableName(geometry);
    fileNameSHP = geometry;
    MapFiles files;
    files.table = DB_Countries::CreateDataBase(fileNameDBF);
    if (files.table)
        files.shape = Shape::CreateShape(fileNameSHP);
    return files;
}

// A missing or empty field counts as success and leaves out untouched, so an optional picture may
// simply be left out.
bool LandBaker::ReadTexture(engine::FieldReader& fields, const char* key, std::shared_ptr<engine::Texture>& out)
{
    std::string path;
    if (!fields.Read(key, path) || path.empty())
        return true;
    out = engine::Texture::Find(path);
    if (!out)
        engine::Log::Error(fields.Where() + ": " + key + " '" + path + "' is no readable picture");
    return bool(out);
}

// Stops at the first bad entry; an empty list passes.
bool LandBaker::CheckSources(const std::vector<engine::Handle<engine::MeshRenderer>>& holders, const std::string& owner)
{
    for (size_t i = 0; i < holders.size(); ++i) {
        const engine::MeshRenderer* holder = holders[i].Get();
        if (!holder || !holder->SharedMesh()) {
            engine::Log::Error("'" + owner + "': meshToClip entry " + std::to_string(i) + " holds no mesh");
            return false;
        }
    }
    return true;
}

// Two rectangles 10 wide at x = 0 and x = 10 do not overlap, since 10 < 10 is false.
bool LandBaker::Overlap(const Polygon::Rect& a, const Polygon::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

engine::Vec2 LandBaker::MapUv(engine::Vec3 pos)
{
    return {(pos.x + 180) / 360, (pos.y + 90) / 180};
}

float LandBaker::Height(const engine::Texture* map, float factor, engine::Vec2 uv)
{
    if (!map || factor == 0)
        return 0;
    return map->GetPixelBilinear(uv.x, uv.y).b * factor;
}

// The result has length 1. Longitude 0, latitude 0 gives (0, 0, -1), and longitude 90 on the
// equator gives (1, 0, 0).
engine::Vec3 LandBaker::GlobeDirection(float lon, float lat)
{
    const float la = lat * DegToRad;
    const float lo = lon * DegToRad;
    return {std::cos(la) * std::sin(lo), std::sin(la), -std::cos(la) * std::cos(lo)};
}

void LandBaker::Project(engine::Vec3& pos, engine::Vec3& normal, float height, float radius)
{
    // Takes x and y as degrees and ignores z, so a second call on the same vertex would read globe
    // coordinates as angles.
    pos = GlobeDirection(pos.x, pos.y) * (height + radius);
    normal = engine::math::Normalized(pos);
}

engine::SceneObject* LandBaker::MakeLandObject(const engine::Component& owner, const engine::SceneObject* original,
    const std::string& name, const SimpleMesh& mesh)
{
    if (!original) {
        engine::Log::Error("'" + owner.Name() + "': no objMeshOrigLand to copy for '" + name + "'");
        return nullptr;
    }
    // Checked before the copy is made, so a refusal leaves no half-built object in the scene.
    if (!original->GetComponent<engine::MeshRenderer>()) {
        engine::Log::Error("'" + owner.Name() + "': objMeshOrigLand '" + original->Name() + "' has no MeshRenderer");
        return nullptr;
    }
    engine::SceneObject* copy = engine::Resources::Instantiate(*original, &owner.GetNode());
    if (!copy)
        return nullptr;
    copy->SetName(name);
    copy->SetActive(true);
    auto render = std::make_shared<engine::Mesh>(name);
    mesh.CopyToMesh(*render);
    // Works on the triangles just copied in, and so replaces normals that the baker had set on its
    // vertices.
    render->RecalculateNormals();
    copy->GetComponent<engine::MeshRenderer>()->SetSharedMesh(render);
    // The collider is optional, unlike the renderer.
    if (auto* collider = copy->GetComponent<engine::MeshCollider>())
        collider->SetMesh(*render);
    return copy;
}

std::string LandBaker::FieldValue(const DB_Countries* table, int field, int record)
{
    if (!table || field < 0 || record < 0 || size_t(record) >= table->records.size())
        return {};
    return table->records[size_t(record)].GetFieldValueByIndex(field);
}

} // namespace game
