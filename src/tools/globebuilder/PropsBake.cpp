#include "tools/globebuilder/PropsBake.h"

#include "globe/ContentEditing.h"
#include "globe/Globe.h"
#include "globe/PropsPlacer.h"

#include "world/GeoPos.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <nlohmann/json.hpp>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace game {

using engine::Vec3;

namespace {

std::string FileStem(const std::string& region)
{
    std::string stem;
    for (const char c : region)
        if (c != ' ')
            stem += c;
    return stem;
}

// Flat-shaded triangles in the tree's own frame, y up; each triangle gets its own three vertices.
struct Builder {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<engine::Rgba> colors;

    void Triangle(Vec3 a, Vec3 b, Vec3 c, engine::Rgba colour)
    {
        const Vec3 n = engine::math::Normalized(glm::cross(b - a, c - a));
        for (const Vec3 p : {a, b, c}) {
            positions.push_back(p);
            normals.push_back(n);
            colors.push_back(colour);
        }
    }
};

constexpr int Sides = 6;

Vec3 Ring(float radius, float y, int k)
{
    const float a = float(k) * 2 * glm::pi<float>() / float(Sides);
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

void Cone(Builder& b, float radius, float base, float top, engine::Rgba colour)
{
    for (int k = 0; k < Sides; ++k)
        b.Triangle(Ring(radius, base, k), Vec3(0, top, 0), Ring(radius, base, k + 1), colour);
}

void Append(Builder& into, const Builder& part, const engine::Mat4& m)
{
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t i = 0; i < part.positions.size(); ++i) {
        into.positions.push_back(Vec3(m * glm::vec4(part.positions[i], 1)));
        into.normals.push_back(engine::math::Normalized(normalMatrix * part.normals[i]));
        into.colors.push_back(part.colors[i]);
    }
}

// Two green cones, the tree's whole outline from afar.
void AddCrown(Builder& b)
{
    Cone(b, 0.022f, 0.010f, 0.044f, {0.18f, 0.50f, 0.20f, 1});
    Cone(b, 0.016f, 0.028f, 0.060f, {0.28f, 0.62f, 0.24f, 1});
}

Builder MakeCrown()
{
    Builder b;
    AddCrown(b);
    return b;
}

// A short brown trunk under the crown.
Builder MakeTree()
{
    Builder b;
    const engine::Rgba bark {0.42f, 0.28f, 0.14f, 1};
    for (int k = 0; k < Sides; ++k) {
        const Vec3 a = Ring(0.005f, -0.004f, k), c = Ring(0.005f, -0.004f, k + 1);
        const Vec3 a2 = Ring(0.005f, 0.014f, k), c2 = Ring(0.005f, 0.014f, k + 1);
        b.Triangle(a, a2, c, bark);
        b.Triangle(c, a2, c2, bark);
    }
    AddCrown(b);
    return b;
}

// A dark disc lying a hair above the ground.
Builder MakeShadow()
{
    Builder b;
    const engine::Rgba dark {0.08f, 0.14f, 0.08f, 1};
    for (int k = 0; k < Sides; ++k)
        b.Triangle(Ring(0.024f, 0.001f, k), Vec3(0, 0.001f, 0), Ring(0.024f, 0.001f, k + 1), dark);
    return b;
}

std::shared_ptr<engine::Mesh> ToMesh(Builder b, const std::string& name)
{
    std::vector<uint32_t> indices(b.positions.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint32_t(i);
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetPositions(std::move(b.positions));
    mesh->SetNormals(std::move(b.normals));
    mesh->SetColors(b.colors);
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

nlohmann::json Renderer(const std::string& mesh, const std::string& material)
{
    return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", material}};
}

} // namespace

void PropsBake::ReadFields(engine::FieldReader& f)
{
    f.Read("regions", regions);
    f.Read("tree", tree);
    f.Read("material", material);
    f.Read("cities", cities);
    f.Read("treesPerRegion", treesPerRegion);
    f.Read("farFrom", farFrom);
    f.Read("shadowsHiddenFrom", shadowsHiddenFrom);
    f.Read("output", output);
}

void PropsBake::OnBegin()
{
    const char* env = std::getenv("PROPS_BAKE_OUT");
    const std::filesystem::path folder = env ? env : output;
    if (folder.empty()) {
        engine::Log::Error("PropsBake: no output folder");
        return;
    }
    if (Bake())
        Write(folder);
}

bool PropsBake::ReadCities()
{
    const std::filesystem::path path = std::filesystem::path(GLOBETRAIL_CONTENT_DIR) / cities;
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("PropsBake: cannot read the cities sheet '" + path.string() + "'");
        return false;
    }
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        const size_t comma = line.rfind(',');
        if (line.empty() || comma == std::string::npos)
            continue;
        cityPositions.push_back(GeoPos(std::string_view(line).substr(comma + 1)).GetEuclidianPos());
    }
    return !cityPositions.empty();
}

bool PropsBake::NearCity(Vec3 pos) const
{
    for (const Vec3 city : cityPositions)
        if (engine::math::Distance(engine::math::Normalized(city) * Globe::Radius,
                engine::math::Normalized(pos) * Globe::Radius) < CityClearance)
            return true;
    return false;
}

bool PropsBake::Bake()
{
    meshes.clear();
    if (!ReadCities())
        return false;
    nlohmann::json children = nlohmann::json::array();
    ContentEditing::SetActive(true);
    bool ok = true;
    for (size_t i = 0; i < regions.size() && ok; ++i) {
        ok = BakeRegion(regions[i], int(i));
        const std::string stem = "meshes/props/" + FileStem(regions[i]);
        nlohmann::json solids = Renderer(stem, material);
        solids["farMesh"] = stem + "Far";
        solids["farFrom"] = farFrom;
        // One colour and alpha: the discs blend alike in any order, so they too are drawn by the cells in view.
        nlohmann::json shadows = Renderer(stem + "Shadows", material);
        shadows["blendsInAnyOrder"] = true;
        shadows["hiddenFrom"] = shadowsHiddenFrom;
        children.push_back({{"name", regions[i]}, {"components", {{{"type", "PropsMerger"}}}},
            {"children", {{{"name", "MergedProps"}, {"children", {
                {{"name", "MergedSolids"}, {"components", {solids}}},
                {{"name", "MergedShadows"}, {"components", {shadows}}}}}}}}});
    }
    ContentEditing::SetActive(false);
    const nlohmann::json props {{"object",
        {{"name", "Props"}, {"components", {{{"type", "PropsController"}}}}, {"children", children}}}};
    templateText = props.dump(2) + "\n";
    return ok;
}

bool PropsBake::BakeRegion(const std::string& region, int index)
{
    engine::SceneObject* globe = Globe::FindSceneObject("GlobeRoot");
    const engine::Node* land = globe ? globe->GetNode().Find(region) : nullptr;
    const auto* renderer = land ? land->Object().GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer || !renderer->SharedMesh()) {
        engine::Log::Error("PropsBake: no land mesh for \"" + region + "\"");
        return false;
    }
    // One placer per land cell, at the mean of the land's points in it.
    std::map<std::pair<int, int>, std::pair<Vec3, int>> cells;
    for (const Vec3 p : renderer->SharedMesh()->Positions()) {
        const Vec3 world = land->TransformPoint(p);
        const GeoPos geo(world);
        auto& cell = cells[{int(std::floor(geo.lattitude / CellDegrees)), int(std::floor(geo.longitude / CellDegrees))}];
        cell.first += engine::math::Normalized(world);
        ++cell.second;
    }
    auto& merger = engine::SceneObject::Create(region);
    auto& object = engine::SceneObject::Create("Placer", &merger.GetNode());
    auto& placer = object.AddComponent<PropsPlacer>();
    placer.props = {tree};
    placer.count = std::clamp(treesPerRegion / int(std::max<size_t>(cells.size(), 1)), 1, 8);
    placer.radius = 0.6f * glm::radians(CellDegrees) * Globe::Radius;
    placer.scaleVariance = Vec3(0.3f, 0.3f, 0.3f);

    const Builder treeParts = MakeTree();
    const Builder crownParts = MakeCrown();
    const Builder shadowParts = MakeShadow();
    Builder solids, crowns, shadows;
    int seed = index * 1000;
    for (const auto& [key, cell] : cells) {
        const Vec3 up = engine::math::Normalized(cell.first);
        object.GetNode().SetPosition(up * Globe::Radius);
        object.GetNode().SetRotation(engine::math::FromToRotation(Vec3(0, 1, 0), up));
        placer.randomSeed = ++seed;
        placer.RefreshProps();
        engine::Runtime::Get().FlushRemovals();
        for (const engine::Node* prop : object.GetNode().Children()) {
            const Vec3 at = prop->Position();
            const bool onLand = engine::math::Length(at) > engine::math::Length(Globe::GetWaterLevelPos(at)) + 1e-4f;
            if (!onLand || NearCity(at))
                continue;
            // The prop's frame with its up along the globe's normal, not the placer's tilt.
            const Vec3 normal = engine::math::Normalized(at);
            const engine::Quat turn = engine::math::FromToRotation(prop->Up(), normal) * prop->Rotation();
            const engine::Mat4 m = glm::translate(engine::Mat4(1), at) * glm::mat4_cast(turn) *
                glm::scale(engine::Mat4(1), prop->LocalScale());
            Append(solids, treeParts, m);
            Append(crowns, crownParts, m);
            Append(shadows, shadowParts, m);
        }
    }
    engine::SceneObject::Destroy(merger);
    engine::Runtime::Get().FlushRemovals();
    if (solids.positions.size() >= MaxVertices) {
        engine::Log::Error("PropsBake: \"" + region + "\" has " + std::to_string(solids.positions.size()) +
            " vertices, more than a mesh may hold");
        return false;
    }
    const std::string stem = "meshes/props/" + FileStem(region);
    meshes[stem + ".bytes"] = ToMesh(std::move(solids), region + " props");
    meshes[stem + "Shadows.bytes"] = ToMesh(std::move(shadows), region + " prop shadows");
    meshes[stem + "Far.bytes"] = ToMesh(std::move(crowns), region + " props from afar");
    return true;
}

bool PropsBake::Write(const std::filesystem::path& folder) const
{
    std::error_code error;
    std::filesystem::create_directories(folder / "meshes/props", error);
    std::filesystem::create_directories(folder / "templates/props", error);
    bool ok = !error;
    for (const auto& [name, mesh] : meshes)
        ok = ok && mesh->Save(folder / name);
    std::ofstream out(folder / "templates/props/Props.json", std::ios::binary);
    out << templateText;
    ok = ok && bool(out);
    if (!ok)
        engine::Log::Error("PropsBake: cannot write into '" + folder.string() + "'");
    return ok;
}

} // namespace game
