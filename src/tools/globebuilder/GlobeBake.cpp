/*
 * Turns map outlines into the globe's land meshes, sea, coast mask, height map and city altitudes.
 * OnBegin runs Bake, which keeps its results in the object, and calls Write only if that
 * succeeded. Bake first checks the region table against the map files, because later steps index
 * records and parts without testing. MakeMaps must come before the regions, since BakePart samples
 * the height map and BakeRegion gives the mask to ContinentMesh. The cities sheet comes last, as
 * it is measured on the finished land.
 */
#include "tools/globebuilder/GlobeBake.h"

#include "tools/globebuilder/CityAltitudes.h"
#include "tools/globebuilder/Shape.h"
#include "polygon/IndexedPolygon.h"
#include "polygon/Polygon.h"

#include "globe/ContinentMesh.h"
#include "mesh/PolygonMesh.h"
#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace game {

using engine::Vec3;

namespace {

constexpr float Deg2Rad = 0.017453292f;
constexpr float SeamTolerance = 1e-4f;
// In degrees, because vertices are welded while they are still map coordinates, before projection.
constexpr float WeldDegrees = 1e-5f;

std::filesystem::path ToolsContent() { return GLOBETRAIL_TOOLS_CONTENT_DIR; }

// The land builders' projection: east +x, north +y, longitude 0 at -z.
Vec3 GlobeDirection(float lon, float lat)
{
    // Longitude 0, latitude 0 gives (0, 0, -1), and longitude 90 on the equator gives (1, 0, 0).
    // The result has unit length, so it serves as both the normal and the direction to scale.
    const float a = lon * Deg2Rad;
    const float b = lat * Deg2Rad;
    return Vec3(std::cos(b) * std::sin(a), std::sin(b), -std::cos(b) * std::cos(a));
}

engine::Vec2 MapUv(float lon, float lat) { return {(lon + 180) / 360, (lat + 90) / 180}; }

// Seen from outside, every triangle winds as the engine's front faces do.
void FaceOutwards(SimpleMesh& mesh)
{
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        SimpleMesh::Triangle& tri = mesh.triangles[t];
        // The sum of the corners, not divided by three: only the sign of the dot product matters.
        // It points outwards because the globe is centred on the origin, so this works only on
        // projected meshes.
        const Vec3 centre = mesh.vertices[size_t(tri.idx0)].pos + mesh.vertices[size_t(tri.idx1)].pos +
            mesh.vertices[size_t(tri.idx2)].pos;
        if (engine::math::Dot(mesh.GetTriangleNormal(int(t)), centre) < 0)
            std::swap(tri.idx1, tri.idx2);
    }
}

// An edge of a map ring by its two ends, whichever way round.
using EdgeKey = std::pair<std::pair<long, long>, std::pair<long, long>>;

// Rounds to a hundred-thousandth of a degree, so that 12.345678 becomes 1234568. Whole numbers
// compare exactly, where the floats of two neighbouring rings might differ in the last digits.
std::pair<long, long> Quantised(engine::Vec2 p) { return {std::lround(p.x * 1e5), std::lround(p.y * 1e5)}; }

EdgeKey KeyOf(engine::Vec2 a, engine::Vec2 b)
{
    auto qa = Quantised(a);
    auto qb = Quantised(b);
    // The smaller end goes first, so an edge walked from a to b in one ring and from b to a in its
    // neighbour has the same key.
    return qa < qb ? EdgeKey {qa, qb} : EdgeKey {qb, qa};
}

// The cut at ±180 degrees and the ring along the south pole are no coast.
bool OnSeam(engine::Vec2 a, engine::Vec2 b)
{
    // Both ends must lie on the seam. A coast edge that merely touches 180 degrees with one end is
    // still painted.
    const auto seam = [](engine::Vec2 p, engine::Vec2 q) {
        return (std::abs(std::abs(p.x) - 180) < SeamTolerance && std::abs(std::abs(q.x) - 180) < SeamTolerance) ||
            (p.y < -90 + SeamTolerance && q.y < -90 + SeamTolerance);
    };
    return seam(a, b);
}

void Paint(engine::Texture& mask, engine::Texture& heights, engine::Vec2 a, engine::Vec2 b)
{
    const engine::Vec2 pa {(a.x + 180) / 360 * GlobeBake::MaskWidth, (a.y + 90) / 180 * GlobeBake::MaskHeight};
    const engine::Vec2 pb {(b.x + 180) / 360 * GlobeBake::MaskWidth, (b.y + 90) / 180 * GlobeBake::MaskHeight};
    // Samples lie at most a quarter of a pixel apart: an edge 10 pixels long takes 41 steps. The
    // added 1 keeps steps above zero for an edge without length, which would otherwise divide by
    // zero below.
    const int steps = int(std::ceil(glm::length(pb - pa) * 4)) + 1;
    for (int s = 0; s <= steps; ++s) {
        const engine::Vec2 p = pa + (pb - pa) * (float(s) / float(steps));
        // Each sample stamps a block of 5 by 5 pixels, which gives the coast line its width.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = int(std::floor(p.x)) + dx;
                const int y = int(std::floor(p.y)) + dy;
                if (y < 0 || y >= GlobeBake::MaskHeight)
                    continue;
                // Columns wrap around the globe, so x = -1 paints column 2047 and x = 2048 paints
                // column 0. Rows beyond the poles have no such neighbour and were skipped above.
                const int wx = (x + GlobeBake::MaskWidth) % GlobeBake::MaskWidth;
                mask.SetPixel(wx, y, {1, 0, 0, 1});
                // Zero blue is zero height, so land that samples the map here comes down to the
                // globe's radius.
                heights.SetPixel(wx, y, {0, 0, 0, 1});
            }
    }
}

// The snap can turn a coast sliver over, or flatten it: such triangles go.
void DropFoldedSlivers(engine::Mesh& target)
{
    SimpleMesh mesh(target, -1);
    std::erase_if(mesh.triangles, [&mesh](const SimpleMesh::Triangle& t) {
        const Vec3 a = mesh.vertices[size_t(t.idx0)].pos;
        const Vec3 n = engine::math::Cross(mesh.vertices[size_t(t.idx1)].pos - a, mesh.vertices[size_t(t.idx2)].pos - a);
        // The dot product is negative for a triangle that faces the globe's centre and zero for
        // one without area. Corner a serves as the outward direction. The test relies on the
        // winding that FaceOutwards gave the parts.
        return engine::math::Dot(n, a) <= 0;
    });
    mesh.RemoveUnusedVertices();
    mesh.CopyToMesh(target);
}

// "North America" becomes "NorthAmerica". Region names must still differ once their spaces are
// gone, or one mesh would replace another under the same file name.
std::string FileStem(const std::string& region)
{
    std::string stem;
    for (const char c : region)
        if (c != ' ')
            stem += c;
    return stem;
}

} // namespace

void GlobeBake::ReadFields(engine::FieldReader& f)
{
    f.Read("regions", regions);
    f.Read("table", table);
    f.Read("output", output);
    f.Read("only", only);
    f.Read("cities", cities);
}

void GlobeBake::OnBegin()
{
    // The variable wins even when it is set but empty, which ends in the error below and not in a
    // fall back to the output field.
    const char* env = std::getenv("GLOBE_BAKE_OUT");
    const std::filesystem::path folder = env ? env : output;
    if (folder.empty()) {
        engine::Log::Error("GlobeBake: no output folder");
        return;
    }
    if (Bake())
        Write(folder);
}

Shape* GlobeBake::OpenShape(const std::string& file)
{
    return Shape::CreateShape((ToolsContent() / (file + ".shp")).string());
}

bool GlobeBake::ReadTable(const std::filesystem::path& path, std::vector<Entry>& entries)
{
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("GlobeBake: cannot read the region table '" + path.string() + "'");
        return false;
    }
    std::string line;
    std::getline(in, line); // header
    // The header is row 1 and blank lines are counted too, so a logged row number matches the line
    // in a text editor.
    int row = 1;
    while (std::getline(in, line)) {
        ++row;
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        // Only the first five cells are split at commas; the rest of the line is the reason and
        // may hold commas itself. For "land,3,Islet,0,,too small, remote" the region is empty and
        // the reason is "too small, remote". Quotes have no meaning here, so a name cannot contain
        // a comma.
        for (std::string cell; cells.size() < 5 && std::getline(cellsIn, cell, ',');)
            cells.push_back(cell);
        std::string reason;
        std::getline(cellsIn, reason);
        if (cells.size() < 5) {
            engine::Log::Error("GlobeBake: row " + std::to_string(row) + " of the region table is short");
            return false;
        }
        Entry& e = entries.emplace_back();
        e.file = cells[0];
        e.record = std::atoi(cells[1].c_str());
        e.name = cells[2];
        e.part = std::atoi(cells[3].c_str());
        e.region = cells[4];
        e.reason = reason;
        // Exactly one of the two must be filled. A row with both or with neither is refused.
        if (e.region.empty() == e.reason.empty()) {
            engine::Log::Error("GlobeBake: row " + std::to_string(row) + " needs a region or a reason to drop");
            return false;
        }
    }
    return true;
}

// Goes on after a fault so that one run logs as many as it can; only a file that cannot be opened
// ends it early. Success means that each listed file, record and part exists, which MakeMaps and
// BakePart depend on.
bool GlobeBake::CheckCoverage(const std::vector<Entry>& entries)
{
    std::set<std::tuple<std::string, int, int>> seen;
    std::set<std::string> files;
    bool ok = true;
    for (const Entry& e : entries) {
        files.insert(e.file);
        if (!seen.insert({e.file, e.record, e.part}).second) {
            engine::Log::Error("GlobeBake: " + e.file + " record " + std::to_string(e.record) + " part " +
                std::to_string(e.part) + " is listed twice");
            ok = false;
        }
    }
    for (const std::string& file : files) {
        const Shape* shape = OpenShape(file);
        if (!shape)
            return false;
        size_t parts = 0;
        for (size_t r = 0; r < shape->records.size(); ++r)
            for (size_t p = 0; p < shape->records[r].parts.size(); ++p, ++parts)
                if (!seen.contains({file, int(r), int(p)})) {
                    engine::Log::Error("GlobeBake: " + file + " record " + std::to_string(r) + " part " +
                        std::to_string(p) + " is not in the region table");
                    ok = false;
                }
        // Missing parts were reported above, so a differing count with none missing means surplus
        // rows: 6 rows for a file of 5 parts must name one it does not have.
        const auto listed = std::ranges::count_if(seen, [&](const auto& s) { return std::get<0>(s) == file; });
        if (size_t(listed) != parts) {
            engine::Log::Error("GlobeBake: the region table lists parts " + file + " does not have");
            ok = false;
        }
    }
    return ok;
}

void GlobeBake::MakeMaps(const std::vector<Entry>& entries)
{
    mask = std::make_shared<engine::Texture>(MaskWidth, MaskHeight, engine::Rgba8 {0, 0, 0, 255});
    // Full blue is full height. The map starts high everywhere, and Paint lowers it along the
    // coasts only.
    heights = std::make_shared<engine::Texture>(MaskWidth, MaskHeight, engine::Rgba8 {0, 0, 255, 255});
    for (const auto& t : {mask, heights}) {
        t->SetWrap(engine::Texture::WrapMode::Clamp);
    }
    // An edge two kept rings share is a border between them; an edge of one ring alone is coast.
    std::map<EdgeKey, int> uses;
    std::vector<std::pair<engine::Vec2, engine::Vec2>> edges;
    for (const Entry& e : entries) {
        // Dropped rings are not counted, so an edge between a kept and a dropped ring is used once
        // and becomes coast.
        if (e.region.empty())
            continue;
        const Polygon& poly = OpenShape(e.file)->records[size_t(e.record)].parts[size_t(e.part)].poly;
        const size_t n = poly.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            const engine::Vec2 a = poly.vertices[i];
            const engine::Vec2 b = poly.vertices[(i + 1) % n];
            ++uses[KeyOf(a, b)];
            edges.emplace_back(a, b);
        }
    }
    // Needs the finished counts, hence the second pass: on the first one, a border would look like
    // coast until its other ring came along.
    for (const auto& [a, b] : edges)
        if (uses[KeyOf(a, b)] == 1 && !OnSeam(a, b))
            Paint(*mask, *heights, a, b);
    mask->Apply();
    heights->Apply();
}

std::shared_ptr<engine::Mesh> GlobeBake::BakePart(const Entry& e, bool& ok) const
{
    const Shape::Part& part = OpenShape(e.file)->records[size_t(e.record)].parts[size_t(e.part)];
    SimpleMesh mesh;
    // The cutting happens in map degrees. A flat triangle meets the globe only at its corners, so
    // a large one would sink below the surface in its middle; small cells keep the land close to
    // it.
    PolygonMesh::CopyPolygonToSimpleMeshGrid(
        IndexedPolygon(std::make_shared<Polygon>(part.poly)), mesh, CellDegrees, false, 0, 0);
    // Each cell brings the whole pool of cut points: keep what the triangles use, once.
    mesh.RemoveUnusedVertices();
    mesh.MergeVertices(WeldDegrees, 180);
    // Welding can pull two corners of a thin triangle together, so the degenerate ones are removed
    // after it.
    mesh.RemoveDegenerateTriangles();
    if (mesh.triangles.empty()) {
        engine::Log::Error("GlobeBake: " + e.name + " part " + std::to_string(e.part) + " gave no triangles");
        // Parts of a region share this flag. It is only ever cleared here, so a later good part
        // cannot hide an earlier failure.
        ok = false;
    }
    for (SimpleMesh::Vertex& v : mesh.vertices) {
        const float lon = v.pos.x;
        const float lat = v.pos.y;
        v.texuv = MapUv(lon, lat);
        // Blue 1 lifts the vertex by 0.02, blue 0.5 by 0.01, and on a painted coast it stays at
        // the radius.
        const float height = HeightScale * heights->GetPixelBilinear(v.texuv.x, v.texuv.y).b;
        v.normal = GlobeDirection(lon, lat);
        v.pos = v.normal * (ContinentMesh::radius + height);
    }
    // Has to follow the projection, because the test compares normals with the direction from the
    // globe's centre.
    FaceOutwards(mesh);
    auto result = std::make_shared<engine::Mesh>(e.name + " " + std::to_string(e.part));
    mesh.CopyToMesh(*result);
    return result;
}

std::shared_ptr<engine::Mesh> GlobeBake::BakeRegion(const std::string& region, const std::vector<Entry>& entries)
{
    // A temporary object, there only to run ContinentMesh; it is destroyed before the function
    // returns.
    auto& object = engine::SceneObject::Create(region, &GetNode());
    auto& land = object.AddComponent<ContinentMesh>();
    bool ok = true;
    for (const Entry& e : entries)
        if (e.region == region)
            land.sources.push_back({BakePart(e, ok), -1});
    if (land.sources.empty()) {
        engine::Log::Error("GlobeBake: no part goes to " + region);
        ok = false;
    }
    land.texCoast = mask;
    land.targetMesh = std::make_shared<engine::Mesh>(region);
    bool cut = false;
    std::vector<engine::Log::Capture::Line> lines;
    {
        // ProcessMesh can succeed and still have cut the mesh, which shows only in a warning. The
        // text is matched literally, so it must change together with that message. The lines are
        // copied out and written again once the capture has ended.
        const engine::Log::Capture log;
        ok = ok && land.ProcessMesh();
        cut = log.Contains(engine::LogLevel::Warning, "vertices, only");
        lines = log.Lines();
    }
    for (const auto& line : lines)
        engine::Log::Write(line.level, line.text);
    if (cut) {
        engine::Log::Error("GlobeBake: " + region + " has more vertices than a render mesh holds");
        ok = false;
    }
    if (ok)
        DropFoldedSlivers(*land.targetMesh);
    // Takes a share of the mesh before the object is destroyed, since land must not be touched
    // after that.
    auto result = land.targetMesh;
    engine::SceneObject::Destroy(object);
    return ok ? result : nullptr;
}

std::shared_ptr<engine::Mesh> GlobeBake::MakeSea()
{
    const int rows = ContinentMesh::latt_segments;
    const int columns = ContinentMesh::long_segments;
    SimpleMesh mesh;
    // One more row and column than there are cells. The first and last columns share their
    // positions at 180 degrees but have u 0 and u 1, so the picture does not run backwards across
    // the last cell.
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= columns; ++j) {
            SimpleMesh::Vertex& v = mesh.vertices.emplace_back();
            const float lat = -90 + 180.0f * float(i) / float(rows);
            const float lon = -180 + 360.0f * float(j) / float(columns);
            v.pos = ContinentMesh::GetSurfacePoint(lat, lon, ContinentMesh::radius);
            v.normal = engine::math::Normalized(v.pos);
            v.texuv = {float(j) / float(columns), float(i) / float(rows)};
        }
    // With 4 columns a row holds 5 vertices, so at(2, 3) is 13.
    const auto at = [columns](int i, int j) { return int32_t(i * (columns + 1) + j); };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            // The rows at the poles have one real triangle a cell.
            if (i > 0) {
                auto& a = mesh.triangles.emplace_back();
                a.idx0 = at(i, j);
                a.idx1 = at(i + 1, j);
                a.idx2 = at(i, j + 1);
            }
            // This triangle has two corners on row i + 1, which in the last row are both the north
            // pole. The one above has two on row i, which in row 0 are both the south pole.
            if (i < rows - 1) {
                auto& b = mesh.triangles.emplace_back();
                b.idx0 = at(i, j + 1);
                b.idx1 = at(i + 1, j);
                b.idx2 = at(i + 1, j + 1);
            }
        }
    FaceOutwards(mesh);
    auto sea = std::make_shared<engine::Mesh>("Sea");
    mesh.CopyToMesh(*sea);
    return sea;
}

bool GlobeBake::Bake()
{
    // Cleared first, so a bake that fails early leaves no meshes or sheet from a previous one.
    meshes.clear();
    citySheet.clear();
    std::vector<Entry> entries;
    if (!ReadTable(ToolsContent() / table, entries) || !CheckCoverage(entries))
        return false;
    for (const Entry& e : entries)
        if (!e.region.empty() && std::ranges::find(regions, e.region) == regions.end()) {
            engine::Log::Error("GlobeBake: the table names a region '" + e.region + "' the game lacks");
            return false;
        }
    MakeMaps(entries);
    bool ok = true;
    for (const std::string& region : regions) {
        if (!only.empty() && region != only)
            continue;
        auto mesh = BakeRegion(region, entries);
        // A failed region gives null and fails the bake, but the loop goes on so that the other
        // regions log their errors too.
        ok = ok && mesh;
        meshes["meshes/globe/" + FileStem(region) + ".bytes"] = mesh;
    }
    // A single region is not enough to place the cities, so such a run leaves the sheet empty and
    // Write passes over it.
    if (only.empty()) {
        meshes["meshes/globe/Sea.bytes"] = MakeSea();
        ok = ok && MakeCitySheet();
    }
    return ok;
}

bool GlobeBake::MakeCitySheet()
{
    const std::filesystem::path path = std::filesystem::path(GLOBETRAIL_CONTENT_DIR) / cities;
    // Binary mode here and in Write keeps the sheet's line endings as they are.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("GlobeBake: cannot read the cities sheet '" + path.string() + "'");
        return false;
    }
    const std::string sheet((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<const engine::Mesh*> land;
    // Cities are measured on land alone, so the sea is left out. The pointers are borrowed from
    // meshes, which must not change while they are in use.
    for (const auto& [name, mesh] : meshes)
        if (mesh && name != "meshes/globe/Sea.bytes")
            land.push_back(mesh.get());
    const std::optional<std::string> rewritten = CityAltitudes(land).Rewrite(sheet);
    if (!rewritten)
        return false;
    citySheet = *rewritten;
    return true;
}

// Call it only after Bake has returned true: mask and heights are null until MakeMaps has run, and
// they are used here without a test.
bool GlobeBake::Write(const std::filesystem::path& folder) const
{
    bool ok = true;
    for (const std::filesystem::path& sub : {std::filesystem::path("meshes/globe"), std::filesystem::path("images/globe"),
             std::filesystem::path(cities).parent_path()}) {
        std::error_code error;
        std::filesystem::create_directories(folder / sub, error);
        ok = ok && !error;
    }
    for (const auto& [name, mesh] : meshes)
        ok = ok && mesh && mesh->Save(folder / name);
    for (const auto& [name, picture] : {std::pair {"images/globe/CoastMask.png", mask},
             std::pair {"images/globe/HeightMap.png", heights}}) {
        std::ofstream out(folder / name, std::ios::binary);
        const std::string png = picture->EncodeToPng();
        out.write(png.data(), std::streamsize(png.size()));
        ok = ok && bool(out);
    }
    if (!citySheet.empty()) {
        std::ofstream out(folder / cities, std::ios::binary);
        out << citySheet;
        ok = ok && bool(out);
    }
    if (!ok)
        engine::Log::Error("GlobeBake: could not write the bake into '" + folder.string() + "'");
    return ok;
}

} // namespace game
