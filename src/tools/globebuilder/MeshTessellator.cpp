/*
 * Runs a coroutine that carries each chosen map part from outline to finished land object, working
 * in flat longitude/latitude degrees until FinishPart projects it. mesh_clipped is the one working
 * mesh: BuildBase fills it, point and mountain insertion split its triangles, DelaunayPass
 * rebuilds it, and FinishPart hands it on and empties it for the next part. mesh_to_clip only
 * supplies candidate points. Run holds what must last across frames, while the index members serve
 * both as loop counters and as the figures the debug overlay shows.
 */
#include "tools/globebuilder/MeshTessellator.h"

#include "tools/globebuilder/DB_Countries.h"
#include "tools/globebuilder/LandBaker.h"
#include "tools/globebuilder/MeshTarget.h"
#include "tools/globebuilder/Shape.h"
#include "polygon/DelauneyTriangulation.h"
#include "polygon/IndexedPolygon.h"

#include "mesh/PolygonMesh.h"

#include "core/SheetReader.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Resources.h"
#include "engine/ui/DebugOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace game {

namespace {

constexpr float WeldAngle = 45;
constexpr float DegToRad = 0.017453292f;
constexpr float QuarterTurn = 1.5708f;
// Degrees from peak to flank per kilometre of height: a 5 km peak gets its flanks 1 degree away.
constexpr float FlankPerKm = 0.2f;
constexpr float Pi = 3.1415927f;
constexpr int DelaunayEvery = 16;
// Sheet columns count from 0, so a usable row has at least 11 cells.
constexpr size_t HeightColumn = 2;
constexpr size_t LatitudeColumn = 9;
constexpr size_t LongitudeColumn = 10;
constexpr float NoMountainNear = 1000;

// The whole text must be an integer: "1200" gives 1200, while "1200m", "12.5", " 1200", an empty
// cell and a value too large for int give none.
std::optional<int> WholeNumber(std::string_view s)
{
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || s.empty())
        return std::nullopt;
    return value;
}

// Lower edges belong to the rect and upper ones do not, so a point on the border between two
// abutting rects counts for just one of them.
bool InsideHalfOpen(const Polygon::Rect& r, engine::Vec3 p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

engine::Vec2 Xy(engine::Vec3 p) { return {p.x, p.y}; }

// The corner opposite e. The fallback is reached only when a corner is repeated, since three
// distinct corners cannot all lie on a two-ended edge.
int CornerOff(const SimpleMesh::Triangle& t, const SimpleMesh::Edge& e)
{
    for (const int32_t c : {t.idx0, t.idx1, t.idx2})
        if (c != e.idx0 && c != e.idx1)
            return c;
    return t.idx0;
}

// What one end of an edge adds to its shade: the edge's rise times the spread of its two neighbours.
float EdgeShade(const SimpleMesh& m, int end, int other, int cornerA, int cornerB)
{
    const engine::Vec3 pa = m.vertices[size_t(end)].pos;
    const engine::Vec3 na = m.vertices[size_t(end)].normal;
    const engine::Vec3 d = m.vertices[size_t(other)].pos - pa;
    // s is how far the other end rises above the tangent plane at this end, taking the normal as
    // unit length. A neighbour level with or below that plane adds no shade.
    const float s = engine::math::Dot(d, na);
    if (s <= 0)
        return 0;
    // Elevation of the other end in radians: a rise as long as its flat run gives Pi/4.
    const float e = std::atan(s / engine::math::Length(d - na * s));
    const auto flat = [&](int c) {
        const engine::Vec3 w = m.vertices[size_t(c)].pos - pa;
        return w - na * engine::math::Dot(w, na);
    };
    // Both corners are flattened into the tangent plane first, so phi is their spread around the
    // normal, in degrees. An elevation of Pi/4 with a spread of 90 gives 0.25 * 0.25 = 0.0625.
    const float phi = engine::math::Angle(flat(cornerA), flat(cornerB));
    return phi > 0 ? (e / Pi) * (phi / 360) : 0;
}

} // namespace

// What the sequence keeps between its steps.
struct MeshTessellator::Run {
    Shape* shape = nullptr;
    DB_Countries* table = nullptr;
    // -1 means the table has no name column; FinishPart then makes up a name.
    int nameField = -1;
    int numShapes = 0;
    SimpleMesh merged;
    // Counts the peaks of the current part only; CleanUpAndAddMountains resets it together with
    // placed.
    int mountainsAdded = 0;
    // Peaks that fell inside the current part, the only ones whose slopes VertexHeight raises.
    std::vector<GeoPos> placed;
};

void MeshTessellator::OnCreate()
{
    engine::DebugOverlay::Add(*this, [this] { DrawDebugOverlay(); });
}

void MeshTessellator::OnBegin()
{
    if (picturesRead)
        StartSequence(Seq_Tessellate());
}

engine::Sequence MeshTessellator::Seq_Tessellate()
{
    inProgress = true;
    // Lives in the coroutine frame, so it keeps its values across each co_await and the helpers
    // can take it by reference.
    Run run;
    const LandBaker::MapFiles files = LandBaker::Open(fileNameSHP, fileNameDBF);
    if (!files.table)
        co_return;
    run.table = files.table;
    run.nameField = files.table->FindFieldBySubstring("name");
    co_await engine::wait::EndOfFrame {};
    if (!files.shape)
        co_return;
    run.shape = files.shape;
    // Comes before Prepare, which takes the record count from the shape.
    run.shape->ModifySpecialShapes(fileNameSHP);
    co_await engine::wait::EndOfFrame {};
    if (!Prepare(run))
        co_return;
    // run.numShapes is the record count of the file, numShapes the configured amount: firstShape
    // 10 with numShapes 5 builds records 10 to 14, or fewer when the file ends sooner. A numShapes
    // of 0 builds nothing.
    for (currentShapeIdx = firstShape; currentShapeIdx < run.numShapes && currentShapeIdx < firstShape + numShapes;
         ++currentShapeIdx) {
        const auto& parts = run.shape->records[size_t(currentShapeIdx)].parts;
        num_parts = int(parts.size());
        for (currentPartIdx = 0; currentPartIdx < num_parts; ++currentPartIdx) {
            const Shape::Part& part = parts[size_t(currentPartIdx)];
            // The rect selects whole parts: one that overlaps it is built in full, not cut at its
            // border.
            if (doClipToRect && !LandBaker::Overlap(part.rect, rect))
                continue;
            BuildBase(part.poly);
            co_await engine::wait::EndOfFrame {};
            if (doTessellation) {
                // A new order for each part, as long as the vertex list because InsertNextPoint
                // looks up every loop index in it.
                Utils::CreateRandomMapping(int(mesh_to_clip.vertices.size()));
                int inserted = 0;
                for (currentTessellateIdx = 0; currentTessellateIdx < int(mesh_to_clip.vertices.size());
                     ++currentTessellateIdx) {
                    // Only an inserted point costs a frame; rejected candidates are passed over
                    // within the same one.
                    if (InsertNextPoint(part.rect, inserted))
                        co_await engine::wait::EndOfFrame {};
                }
            }
            CleanUpAndAddMountains(run);
            co_await engine::wait::EndOfFrame {};
            MarkCoastAndPeaks(run);
            co_await engine::wait::EndOfFrame {};
            FinishPart(run, run.table, run.nameField);
        }
    }
    if (doSave && !fileNameOBJ.empty())
        run.merged.ExportToObj(fileNameOBJ);
    inProgress = false;
}

// Gathers the point sources, moved by their nodes, and sets up the optional preview. False ends
// the sequence before any part is built.
bool MeshTessellator::Prepare(Run& run)
{
    run.numShapes = int(run.shape->records.size());
    if (!LandBaker::CheckSources(meshToClip, Name()))
        return false;
    mesh_to_clip.Clear();
    for (const auto& holder : meshToClip)
        mesh_to_clip.CreateFromMesh(*holder->SharedMesh(), &holder->GetNode(), true);
    // Without meshInProgress, temporaryMesh is not touched; while it is null the overlay skips its
    // preview copy.
    if (meshInProgress)
        temporaryMesh = MeshTarget::Fresh(*meshInProgress.Get(), "MeshInProgress");
    return true;
}

void MeshTessellator::BuildBase(const Polygon& ring)
{
    mesh_clipped.Clear();
    std::vector<IndexedPolygon> pieces;
    // The decomposition gets its own copy of the ring, so the shape's record stays as it was.
    IndexedPolygon(std::make_shared<Polygon>(ring)).ConvexDecomposition(pieces);
    for (const IndexedPolygon& piece : pieces)
        PolygonMesh::CopyConvexPolygonToSimpleMesh(piece, mesh_clipped);
    // Pieces are copied one by one, so corners on their common borders are welded to connect them.
    // The weld can collapse thin triangles, which is why the degenerate ones are removed after it.
    mesh_clipped.MergeVertices(mergeDist, WeldAngle);
    mesh_clipped.RemoveDegenerateTriangles();
    if (doDelauney)
        numDelauneyFlips = DelaunayPass();
}

// Tries one source vertex, taken through the random mapping, and returns true only when it split a
// triangle. The cheap rect test comes first because the triangle search scans the whole mesh.
bool MeshTessellator::InsertNextPoint(const Polygon::Rect& partRect, int& inserted)
{
    const int source = Utils::RandomMapping()[size_t(currentTessellateIdx)];
    const engine::Vec3 p = mesh_to_clip.vertices[size_t(source)].pos;
    if (!InsideHalfOpen(partRect, p))
        return false;
    const int t = FindSimpleMeshTriangleFromPoint(mesh_clipped, p);
    if (t < 0)
        return false;
    SplitSimpleMeshTriangleByPoint(mesh_clipped, t, p, CodeCoast);
    ++inserted;
    // Fires when inserted reaches 15, 31, 47 and so on. Points added after the last such pass are
    // covered by the one in CleanUpAndAddMountains.
    if (inserted % DelaunayEvery == DelaunayEvery - 1 && doDelauney)
        numDelauneyFlips = DelaunayPass();
    return true;
}

void MeshTessellator::CleanUpAndAddMountains(Run& run)
{
    CleanUp();
    if (!mesh_clipped.vertices.empty() && doDelauney)
        DelaunayPass();
    // Reset ahead of the early return, so that no part inherits the peaks of the one before.
    run.mountainsAdded = 0;
    run.placed.clear();
    if (!doMountains || dbMountains.empty())
        return;
    // The sheet is read once, for the first part that needs it. A failed read stores an empty
    // list, so the error is logged once and not again for each part.
    if (!listMountains) {
        const auto text = engine::Resources::LoadText(dbMountains);
        if (!text)
            engine::Log::Error("MeshTessellator '" + Name() + "': cannot read the mountains '" + dbMountains + "'");
        listMountains = ReadMountains(text.value_or(""));
    }
    for (const GeoPos& m : *listMountains)
        AddMountain(m, run);
    if (run.mountainsAdded > 0 && doDelauney)
        DelaunayPass();
}

// Splits the mesh at the peak and at up to four flank points around it. A peak outside the land,
// or exactly on a triangle's edge, is skipped along with its flanks.
void MeshTessellator::AddMountain(const GeoPos& m, Run& run)
{
    // The peak goes in at z 0 because the mesh is still flat; MarkCoastAndPeaks looks it up by
    // this same position and writes its height.
    const engine::Vec3 peak {m.longitude, m.lattitude, 0};
    const int t = FindSimpleMeshTriangleFromPoint(mesh_clipped, peak);
    if (t < 0)
        return;
    engine::Log::Message("pos=" + std::to_string(peak.x) + "," + std::to_string(peak.y));
    engine::Log::Message("added!");
    SplitSimpleMeshTriangleByPoint(mesh_clipped, t, peak, CodeMountain);
    ++run.mountainsAdded;
    run.placed.push_back(m);
    // A degree of longitude shortens with the cosine of the latitude, so east-west offsets are
    // widened to match: at latitude 60 the cosine is 0.5 and the stretch 2.
    const float stretch = 1 / std::cos(m.lattitude * DegToRad);
    for (int k = 0; k < 4; ++k) {
        // The four flanks lie a quarter turn apart, and the longitude turns the whole cross, so
        // that peaks differ: at longitude 10 it is aligned with the axes, at 10.5 it is turned by
        // 45 degrees.
        const float angle = (m.longitude + float(k)) * QuarterTurn;
        const engine::Vec3 flank {m.longitude + m.altitude * FlankPerKm * std::cos(angle) * stretch,
            m.lattitude + m.altitude * FlankPerKm * std::sin(angle), 0};
        // Searched anew for each flank because the split before it has changed the triangles. A
        // flank that falls off the land is left out.
        const int f = FindSimpleMeshTriangleFromPoint(mesh_clipped, flank);
        if (f >= 0)
            SplitSimpleMeshTriangleByPoint(mesh_clipped, f, flank, CodeMountain);
    }
}

void MeshTessellator::MarkCoastAndPeaks(const Run& run)
{
    // Codes decide whether a vertex takes its height from the map, so without a map or with a zero
    // factor they are left alone.
    if (texHeightMap && heightFactor != 0) {
        if (snapBordersToSurface) {
            mesh_clipped.SetCoastlineVertexCodes();
        } else {
            // Without snapping every vertex counts as inland, the outline and the mountain points
            // included, so the map height applies to each.
            for (SimpleMesh::Vertex& v : mesh_clipped.vertices)
                v.code = CodeInland;
        }
    }
    // The weld runs while the mesh is still flat; the peak heights written below would otherwise
    // enter its position comparison.
    CleanUp();
    if (run.mountainsAdded <= 0 || !listMountains)
        return;
    // Goes through the whole sheet, not just this part's peaks: one with no vertex at its position
    // is passed over.
    for (const GeoPos& m : *listMountains) {
        const int v = FindSimpleMeshVertexFromPoint(mesh_clipped, {m.longitude, m.lattitude, 0});
        // z holds kilometres for now, both as the height and as the mark by which VertexHeight
        // recognises a peak.
        if (v >= 0)
            mesh_clipped.vertices[size_t(v)].pos.z = m.altitude;
    }
}

// A peak vertex takes its own scaled altitude, a coast vertex stays at 0, and any other takes the
// map height or the highest mountain slope reaching it, whichever is greater. Reads texuv, so that
// must be set first.
float MeshTessellator::VertexHeight(const SimpleMesh::Vertex& v, const Run& run) const
{
    float h = v.code != 0 ? LandBaker::Height(texHeightMap.get(), heightFactor, v.texuv) : 0;
    // Tested before the coast code, so a peak rises even when its vertex is coded as coast. A 5 km
    // peak at the default factor 0.04 gives 0.2.
    if (v.pos.z > 0)
        return v.pos.z * mountain_factor;
    if (v.code == 0)
        return h;
    for (const GeoPos& m : run.placed) {
        // Scaled by the cosine of the latitude so that d is measured in degrees of latitude both
        // ways, as mountain_radius is.
        const float dx = std::cos(m.lattitude * DegToRad) * (m.longitude - v.pos.x);
        const float dy = m.lattitude - v.pos.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d == 0 || d >= mountain_radius)
            continue;
        // Varies the slope by position without random state, so the same vertex gets the same
        // height each time; the default factor keeps it between 0.9 and 1.1.
        const float ripple = std::cos((dx + dy) * 100) * mountain_height_random_factor + 1;
        // Falls off linearly to 0 at the radius: 1.25 degrees from a 5 km peak, with radius 2.5,
        // factor 0.04 and ripple 1, this gives 0.5 * 0.2 = 0.1.
        const float slope = ripple * ((mountain_radius - d) / mountain_radius) * (m.altitude * mountain_factor);
        // Taking the maximum keeps overlapping mountains from adding up and never lowers the map
        // height.
        h = std::max(h, std::clamp(slope, 0.0f, m.altitude));
    }
    return h;
}

// Ends a part: heights, projection, shade, land object, then the merged mesh. An empty mesh yields
// no object.
void MeshTessellator::FinishPart(Run& run, const DB_Countries* table, int nameField)
{
    if (!mesh_clipped.vertices.empty()) {
        for (SimpleMesh::Vertex& v : mesh_clipped.vertices) {
            // The uv comes from the flat position, so it is taken before Project overwrites pos. A
            // height depends only on the vertex itself and the placed peaks, so earlier
            // projections do not affect later vertices.
            v.texuv = LandBaker::MapUv(v.pos);
            const float h = VertexHeight(v, run);
            if (convertTo3D)
                LandBaker::Project(v.pos, v.normal, h, earthRadius);
        }
        // Follows the projection because the shade is measured from the final positions and
        // normals.
        ComputeOcclusion(mesh_clipped);
        std::string name = "Island_" + std::to_string(currentShapeIdx) + "_v" + std::to_string(mesh_clipped.vertices.size());
        // The record index doubles as the table row, so all parts of one record get the same name.
        if (nameField != -1)
            name = LandBaker::FieldValue(table, nameField, currentShapeIdx);
        LandBaker::MakeLandObject(*this, objMeshOrigLand.Get(), name, mesh_clipped);
    }
    run.merged.Append(mesh_clipped);
    mesh_clipped.Clear();
}

// Adds up EdgeShade over the edges that have a triangle on both sides, then turns each vertex's
// sum into a grey.
void MeshTessellator::ComputeOcclusion(SimpleMesh& mesh)
{
    SimpleMesh::EdgeList list;
    mesh.FindEdgesFromTriangles(list);
    for (SimpleMesh::Vertex& v : mesh.vertices)
        v.occlusion = 0;
    for (const auto& edge : list.edges) {
        // A border edge has one triangle and therefore no second corner to measure a spread with.
        if (edge->tri1 == -1)
            continue;
        const int cA = CornerOff(mesh.triangles[size_t(edge->tri0)], *edge);
        const int cB = CornerOff(mesh.triangles[size_t(edge->tri1)], *edge);
        // Each end is judged by its own normal, so the two shares usually differ and one may be 0.
        const float toA = EdgeShade(mesh, edge->idx0, edge->idx1, cA, cB);
        const float toB = EdgeShade(mesh, edge->idx1, edge->idx0, cA, cB);
        mesh.vertices[size_t(edge->idx0)].occlusion += toA;
        mesh.vertices[size_t(edge->idx1)].occlusion += toB;
    }
    for (SimpleMesh::Vertex& v : mesh.vertices) {
        // Many rising edges can sum to more than 1. Only the colour uses the limited value: a sum
        // of 0.25 gives grey 0.75, and 1 or more gives black.
        const float c = std::clamp(v.occlusion, 0.0f, 1.0f);
        v.color = {1 - c, 1 - c, 1 - c, 1};
    }
}

std::vector<GeoPos> MeshTessellator::ReadMountains(std::string_view sheetText) const
{
    std::vector<GeoPos> mountains;
    SheetReader sheet {std::string(sheetText)};
    while (sheet.ReadRow()) {
        if (sheet.CellCount() <= LongitudeColumn)
            continue;
        // Also drops a heading row, whose height cell is text.
        const auto metres = WholeNumber(sheet.Cell(HeightColumn));
        if (!metres)
            continue;
        GeoPos m = GeoPos::Parse(sheet.Cell(LatitudeColumn), sheet.Cell(LongitudeColumn));
        // Metres to kilometres: 4810 becomes 4.81.
        m.altitude = float(*metres) * 0.001f;
        float nearest = NoMountainNear;
        int index = -1;
        for (size_t i = 0; i < mountains.size(); ++i) {
            const float d = mountains[i].GetDistTo(m);
            if (d < nearest) {
                nearest = d;
                index = int(i);
            }
        }
        // Compared with the nearest kept peak only. With a limit of 0.2, a 4.8 km peak 0.1 away
        // from a kept 4.6 km one takes over its slot, position included; in the opposite order it
        // is dropped. Equal heights keep the earlier entry.
        if (index < 0 || nearest > mountainMergeDist)
            mountains.push_back(m);
        else if (mountains[size_t(index)].altitude < m.altitude)
            mountains[size_t(index)] = m;
    }
    return mountains;
}

// Compares z as well, so a peak is found only while its vertex still lies at z 0. The first match
// wins.
int MeshTessellator::FindSimpleMeshVertexFromPoint(const SimpleMesh& m, engine::Vec3 v)
{
    for (size_t i = 0; i < m.vertices.size(); ++i)
        if (m.vertices[i].pos == v)
            return int(i);
    return -1;
}

int MeshTessellator::FindSimpleMeshTriangleFromPoint(const SimpleMesh& m, engine::Vec3 v)
{
    const engine::Vec2 p = Xy(v);
    for (size_t i = 0; i < m.triangles.size(); ++i) {
        const SimpleMesh::Triangle& t = m.triangles[i];
        const engine::Vec2 a = Xy(m.vertices[size_t(t.idx0)].pos);
        const engine::Vec2 b = Xy(m.vertices[size_t(t.idx1)].pos);
        const engine::Vec2 c = Xy(m.vertices[size_t(t.idx2)].pos);
        // Signed distances to the three sides; they are all positive only for a point inside a
        // clockwise triangle, so one wound the other way is passed over.
        const float d0 = Utils::GetSignedDistOfPointFromLine(a, b, p);
        const float d1 = Utils::GetSignedDistOfPointFromLine(b, c, p);
        const float d2 = Utils::GetSignedDistOfPointFromLine(c, a, p);
        if (d0 < 0 || d1 < 0 || d2 < 0)
            continue;
        // A split at a point on a side would create a triangle without area, so the search gives
        // up here and does not try the neighbour across that side.
        return (d0 == 0 || d1 == 0 || d2 == 0) ? -1 : int(i);
    }
    return -1;
}

int MeshTessellator::SplitSimpleMeshTriangleByPoint(SimpleMesh& m, int i, engine::Vec3 v, int code)
{
    // Copied by value: slot i is changed below and push_back may move the list, while all three
    // corners are still needed.
    const SimpleMesh::Triangle original = m.triangles[size_t(i)];
    const auto n = int32_t(m.vertices.size());
    // Takes normal, uv and colour from the first corner without interpolating; FinishPart sets the
    // uv again from the position.
    SimpleMesh::Vertex added = m.vertices[size_t(original.idx0)];
    added.pos = v;
    added.code = code;
    m.vertices.push_back(added);
    // All three triangles keep the original winding, which the point search relies on. With 8
    // vertices and 10 triangles, splitting triangle 4 adds vertex 8, rewrites slot 4 and appends
    // triangles 10 and 11.
    m.triangles[size_t(i)].idx2 = n;
    SimpleMesh::Triangle second = original;
    second.idx0 = n;
    SimpleMesh::Triangle third = original;
    third.idx1 = n;
    m.triangles.push_back(std::move(second));
    m.triangles.push_back(std::move(third));
    return n;
}

// Moves the mesh into a triangulation, flips edges there and builds the mesh anew. Vertex and
// triangle indices taken before the call must not be used after it.
int MeshTessellator::DelaunayPass()
{
    DelauneyTriangulation triangulation;
    PolygonMesh::SetFrom(triangulation, mesh_clipped);
    const int flips = triangulation.DelauneyTriangulateByFlipping_Compensate();
    mesh_clipped.Clear();
    PolygonMesh::CopyToSimpleMesh(triangulation, mesh_clipped);
    return flips;
}

// The order matters: dropping degenerate triangles first leaves their corners unused, so those go
// before the weld, and the weld may itself collapse triangles, hence the second removal.
void MeshTessellator::CleanUp()
{
    mesh_clipped.RemoveDegenerateTriangles();
    mesh_clipped.RemoveUnusedVertices();
    mesh_clipped.MergeVertices(mergeDist, WeldAngle);
    mesh_clipped.RemoveDegenerateTriangles();
}

void MeshTessellator::DrawDebugOverlay()
{
    const auto label = [](float y, const std::string& text) {
        ImGui::SetNextWindowPos(ImVec2(10, y));
        ImGui::SetNextWindowSize(ImVec2(200, 20));
        // ImGui tells windows apart by name, so the y position is built into it to give each label
        // a window of its own.
        ImGui::Begin(("##tess" + std::to_string(int(y))).c_str(), nullptr,
            ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoInputs);
        ImGui::TextUnformatted(text.c_str());
        ImGui::End();
    };
    // The second number is the end of the configured range, which may lie beyond the last record
    // of the file.
    label(10, "Shape idx: " + std::to_string(currentShapeIdx) + " / " + std::to_string(firstShape + numShapes));
    label(30, "Part idx: " + std::to_string(currentPartIdx) + " / " + std::to_string(num_parts));
    label(50, "Tessellate idx: " + std::to_string(currentTessellateIdx) + " / " +
            std::to_string(mesh_to_clip.vertices.size()));
    label(70, "Delaunay flip count: " + std::to_string(numDelauneyFlips));
    if (!inProgress)
        return;
    label(90, "In progress...");
    ImGui::SetNextWindowPos(ImVec2(10, 120));
    // Unlike the labels, this window accepts input, or the button could not be pressed.
    ImGui::Begin("##tessCancel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    if (ImGui::Button("Cancel", ImVec2(100, 20)))
        StopAllSequences();
    ImGui::End();
    // Copies the half-built mesh at each overlay draw, so the preview follows the insertion.
    if (temporaryMesh)
        mesh_clipped.CopyToMesh(*temporaryMesh);
}

void MeshTessellator::ReadFields(engine::FieldReader& f)
{
    f.Read("fileNameSHP", fileNameSHP);
    f.Ref("objMeshOrigLand", objMeshOrigLand);
    f.Ref("meshInProgress", meshInProgress);
    f.Read("firstShape", firstShape);
    f.Read("numShapes", numShapes);
    f.Read("convertTo3D", convertTo3D);
    f.Read("earthRadius", earthRadius);
    // OnBegin starts the build only if this succeeded.
    picturesRead = LandBaker::ReadTexture(f, "texHeightMap", texHeightMap);
    f.Read("heightFactor", heightFactor);
    f.Read("mergeDist", mergeDist);
    f.Read("doClipToRect", doClipToRect);
    std::vector<float> area;
    // Anything other than exactly four numbers leaves the rect unchanged.
    if (f.Read("rect", area) && area.size() == 4)
        rect = {area[0], area[1], area[2], area[3]};
    f.Read("doTessellation", doTessellation);
    f.Ref("meshToClip", meshToClip);
    f.Read("doDelauney", doDelauney);
    f.Read("snapBordersToSurface", snapBordersToSurface);
    f.Read("doMountains", doMountains);
    f.Read("dbMountains", dbMountains);
    f.Read("mountain_factor", mountain_factor);
    f.Read("mountain_radius", mountain_radius);
    f.Read("mountain_height_random_factor", mountain_height_random_factor);
    f.Read("mountainMergeDist", mountainMergeDist);
    f.Read("doSave", doSave);
    f.Read("fileNameOBJ", fileNameOBJ);
}

} // namespace game
