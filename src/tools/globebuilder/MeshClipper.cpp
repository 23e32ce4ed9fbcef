/*
 * Turns map rings into land objects, one record range per run. OnBegin passes each ring through
 * BuildPart, which cuts, triangulates and tidies it in degrees, and then through Finish, which
 * adds uv and height, may project it onto the globe and creates the object. The finished part is
 * then appended to a merged mesh for the OBJ export. Cutting and clean-up share mergeDist and the
 * option flags, and have to come before the projection, because they measure in the flat map
 * frame.
 */
#include "tools/globebuilder/MeshClipper.h"

#include "tools/globebuilder/DB_Countries.h"
#include "tools/globebuilder/LandBaker.h"
#include "tools/globebuilder/Shape.h"
#include "polygon/DelauneyTriangulation.h"
#include "polygon/IndexedPolygon.h"

#include "mesh/PolygonMesh.h"
#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"

#include <algorithm>
#include <map>

namespace game {

namespace {

// 360 degrees over 2048 units of width equals 180 degrees over 1024 units of height, so one factor
// serves both axes.
constexpr float DegreesPerUnit = 0.17578125f;
constexpr float WeldAngle = 45;
// Largest length of the difference between two unit directions that still counts as straight,
// about 0.057 degrees of turn.
constexpr float StraightTolerance = 0.001f;

// Pieces of one clip: repeats dropped, slivers gone, triangles kept, larger ones made convex.
void AddPieces(std::vector<IndexedPolygon>& clipped, std::vector<IndexedPolygon>& pieces)
{
    for (IndexedPolygon& piece : clipped) {
        // Cleaned before counting, so a piece that shrinks below three corners matches neither
        // branch and is dropped.
        piece.RemoveProblemVertices(-1);
        if (piece.GetNumIndices() == 3)
            pieces.push_back(piece);
        else if (piece.GetNumIndices() > 3)
            piece.ConvexDecomposition(pieces);
    }
}

int OtherEnd(const SimpleMesh::Edge& e, int v) { return e.idx0 == v ? e.idx1 : e.idx0; }

} // namespace

// Both axes are negated about the middle: (-1024, 512) lands on longitude 0, latitude 0.
engine::Vec2 MeshClipper::CuttingMeshToMap(engine::Vec3 p)
{
    return {(p.x + 1024) * -DegreesPerUnit, (p.y - 512) * -DegreesPerUnit};
}

void MeshClipper::OnBegin()
{
    if (!picturesRead)
        return;
    // The holders are checked only for tessellation, since CutPieces does not touch them
    // otherwise.
    const LandBaker::MapFiles files = LandBaker::Open(fileNameSHP, fileNameDBF);
    if (!files.Ok() || (doTessellation && !LandBaker::CheckSources(meshToClip, Name())))
        return;
    const auto& records = files.shape->records;
    SimpleMesh merged;
    SimpleMesh part;
    // The sum is taken in 64 bits so that a very large numShapes cannot overflow. A negative
    // firstShape shortens the range: -2 with 5 shapes bakes records 0 to 2.
    const int64_t end = std::min<int64_t>(int64_t(firstShape) + numShapes, int64_t(records.size()));
    for (int r = std::max(firstShape, 0); r < end; ++r) {
        for (const Shape::Part& p : records[size_t(r)].parts) {
            BuildPart(p.poly, part);
            Finish(part, r, *files.table);
            // Finish has changed part in place, so with convertTo3D the merged mesh holds globe
            // positions.
            merged.Append(part);
            part.Clear();
        }
    }
    if (!fileNameOBJ.empty())
        merged.ExportToObj(fileNameOBJ);
}

void MeshClipper::BuildPart(const Polygon& ring, SimpleMesh& mesh) const
{
    mesh.Clear();
    // The pieces index into this copy, which can gain vertices while cutting; the caller's ring
    // stays as it was.
    auto scratch = std::make_shared<Polygon>(ring);
    std::vector<IndexedPolygon> pieces;
    CutPieces(scratch, pieces);
    if (!pieces.empty()) {
        std::vector<int> remapping;
        // Neighbouring cuts can leave several vertices at one place. Merging them renumbers the
        // polygon, so the piece indices have to follow through remapping; corners that now repeat
        // are removed, and pieces left with fewer than three go.
        scratch->MergeVertices(0, remapping);
        for (IndexedPolygon& piece : pieces) {
            for (int32_t& index : piece.indices)
                index = remapping[size_t(index)];
            piece.RemoveProblemVertices(-1);
        }
        std::erase_if(pieces, [](const IndexedPolygon& p) { return p.GetNumIndices() < 3; });
    }
    Triangulate(pieces, mesh);
    CleanUp(mesh);
    if (!doEdgeCleanup)
        return;
    // Each pass takes out one vertex and, with doDelauney, rebuilds the triangles before the next
    // search. The limit bounds the time spent on one ring.
    for (int removed = 0; removed < MaxEdgeRemovals && RemoveOneStraightRunVertex(mesh); ++removed) {
        if (doDelauney)
            Retriangulate(mesh);
    }
}

void MeshClipper::CutPieces(const std::shared_ptr<Polygon>& scratch, std::vector<IndexedPolygon>& pieces) const
{
    if (!doTessellation) {
        IndexedPolygon(scratch).ConvexDecomposition(pieces);
        return;
    }
    // Taken before the first clip, because scratch may grow during the loop.
    const int ownCount = scratch->GetNumVertices();
    const Polygon::Rect rect = scratch->FindBoundingRect();
    IndexedPolygon indexed;
    Polygon triangle;
    std::vector<IndexedPolygon> clipped;
    for (const auto& holder : meshToClip) {
        const SimpleMesh cutting(*holder->SharedMesh(), -1);
        for (const SimpleMesh::Triangle& t : cutting.triangles) {
            // Corners go in as 0, 2, 1. CuttingMeshToMap makes a half turn, which keeps the
            // winding, so this swap is what reverses it.
            triangle.vertices = {CuttingMeshToMap(cutting.vertices[size_t(t.idx0)].pos),
                CuttingMeshToMap(cutting.vertices[size_t(t.idx2)].pos),
                CuttingMeshToMap(cutting.vertices[size_t(t.idx1)].pos)};
            // A cheap test that spares the clip for triangles far from the ring.
            if (!LandBaker::Overlap(triangle.FindBoundingRect(), rect))
                continue;
            indexed.CreateFromPolygon(scratch);
            // Keeps the ring's own corners and drops points left by earlier clips: with 100
            // corners and 4 added points, indices 100 to 103 go.
            std::erase_if(indexed.indices, [ownCount](int32_t i) { return i >= ownCount; });
            clipped.clear();
            Polygon::ClipPolygonByConvexPolygon(indexed, triangle, clipped);
            AddPieces(clipped, pieces);
        }
    }
}

void MeshClipper::Triangulate(const std::vector<IndexedPolygon>& pieces, SimpleMesh& mesh) const
{
    if (pieces.empty())
        return;
    if (!doDelauney) {
        for (const IndexedPolygon& piece : pieces)
            PolygonMesh::CopyConvexPolygonToSimpleMesh(piece, mesh);
        return;
    }
    DelauneyTriangulation triangulation;
    triangulation.DelauneyTriangulateByFlipping(pieces);
    PolygonMesh::CopyToSimpleMesh(triangulation, mesh);
}

void MeshClipper::CleanUp(SimpleMesh& mesh) const
{
    mesh.RemoveDegenerateTriangles();
    mesh.RemoveUnusedVertices();
    // Welding can bring two corners of a triangle together, hence the second removal of degenerate
    // triangles. The distance is in degrees, as CleanUp runs before the projection.
    mesh.MergeVertices(mergeDist, WeldAngle);
    mesh.RemoveDegenerateTriangles();
}

bool MeshClipper::RemoveOneStraightRunVertex(SimpleMesh& mesh) const
{
    SimpleMesh::EdgeList list;
    mesh.FindEdgesFromTriangles(list);
    const auto& edges = list.edges;
    std::map<int, VertexEndPoint> ends;
    for (size_t i = 0; i < edges.size(); ++i) {
        // An edge with a second triangle is inside the land; the rest form the border.
        if (edges[i]->tri1 != -1)
            continue;
        for (const int v : {edges[i]->idx0, edges[i]->idx1}) {
            // The first border edge at a vertex makes the entry, the second fills e1. Where more
            // meet, the error is logged and the last one stays in e1.
            const auto [it, made] = ends.try_emplace(v, VertexEndPoint {v, int(i), -1, 0});
            if (made)
                continue;
            if (it->second.e1 != -1)
                engine::Log::Error("End point already used by two border edges");
            it->second.e1 = int(i);
        }
    }
    const auto pos = [&mesh](int v) { return mesh.vertices[size_t(v)].pos; };
    for (const auto& [v, end] : ends) {
        if (end.e0 < 0 || end.e1 < 0)
            continue;
        const SimpleMesh::Edge& a = *edges[size_t(end.e0)];
        const SimpleMesh::Edge& b = *edges[size_t(end.e1)];
        const int aEnd = OtherEnd(a, v);
        const int bEnd = OtherEnd(b, v);
        // Coinciding points give no direction to compare.
        if (engine::math::Equal(pos(aEnd), pos(v)) || engine::math::Equal(pos(bEnd), pos(v)))
            continue;
        // Both directions run the same way, from aEnd through v to bEnd. For (0,0), (1,0), (3,0)
        // they are equal and differ by 0; a right angle differs by about 1.41, and a spike that
        // doubles back by 2, so both stay.
        const engine::Vec3 dA = engine::math::Normalized(pos(v) - pos(aEnd));
        const engine::Vec3 dB = engine::math::Normalized(pos(bEnd) - pos(v));
        if (engine::math::Length(dA - dB) >= StraightTolerance)
            continue;
        engine::Log::Message("removing vertex " + std::to_string(v));
        int target = -1;
        // Collapsing toward either neighbour keeps a straight border in place, so the second is
        // tried when the first is not possible.
        if (a.IsEdgeCollapsible(mesh.triangles))
            target = aEnd;
        else if (b.IsEdgeCollapsible(mesh.triangles))
            target = bEnd;
        if (target < 0) {
            engine::Log::Message("This vertex could not be safely removed");
            continue;
        }
        // Copying the whole vertex puts v exactly on its neighbour with equal attributes, so the
        // merge joins them and the triangles between them collapse and are removed.
        mesh.vertices[size_t(v)] = mesh.vertices[size_t(target)];
        mesh.MergeVertices(mergeDist, WeldAngle);
        mesh.RemoveDegenerateTriangles();
        // The edge list and ends describe the mesh before this change, so the search has to start
        // afresh in another call.
        return true;
    }
    return false;
}

void MeshClipper::Retriangulate(SimpleMesh& mesh) const
{
    DelauneyTriangulation triangulation;
    PolygonMesh::SetFrom(triangulation, mesh);
    triangulation.FixInvalidEdgesByFlipping();
    triangulation.DelauneyTriangulateByFlipping();
    triangulation.FixInvalidEdgesByFlipping();
    // Cleared after SetFrom has read the mesh, because CopyToSimpleMesh adds to what is there.
    mesh.Clear();
    PolygonMesh::CopyToSimpleMesh(triangulation, mesh);
}

void MeshClipper::Finish(SimpleMesh& mesh, int record, const DB_Countries& table) const
{
    const bool heights = texHeightMap && heightFactor != 0;
    if (heights)
        mesh.SetCoastlineVertexCodes();
    CleanUp(mesh);
    if (mesh.vertices.empty())
        return;
    for (SimpleMesh::Vertex& v : mesh.vertices) {
        v.texuv = LandBaker::MapUv(v.pos);
        // Vertices with code 0 stay at height 0. If the codes were not set above, the map is
        // missing or the factor is 0, and Height gives 0 as well.
        const float h = v.code != 0 ? LandBaker::Height(texHeightMap.get(), heightFactor, v.texuv) : 0;
        // Comes after uv and height, which need the position in degrees.
        if (convertTo3D)
            LandBaker::Project(v.pos, v.normal, h, earthRadius);
    }
    const int nameField = table.FindFieldBySubstring("name");
    // The record number picks both the shape and its table row. Record 12 with 340 vertices gives
    // "Island_12_v340", followed by the table's name when there is such a field.
    std::string name = "Island_" + std::to_string(record) + "_v" + std::to_string(mesh.vertices.size());
    if (nameField != -1)
        name += LandBaker::FieldValue(&table, nameField, record);
    LandBaker::MakeLandObject(*this, objMeshOrigLand.Get(), name, mesh);
}

// fileNameDBF is not a field here, since Open derives it from fileNameSHP.
void MeshClipper::ReadFields(engine::FieldReader& f)
{
    f.Ref("meshToClip", meshToClip);
    f.Read("fileNameSHP", fileNameSHP);
    f.Read("fileNameOBJ", fileNameOBJ);
    f.Ref("objMeshOrigLand", objMeshOrigLand);
    f.Read("earthRadius", earthRadius);
    f.Read("convertTo3D", convertTo3D);
    picturesRead = LandBaker::ReadTexture(f, "texHeightMap", texHeightMap);
    f.Read("heightFactor", heightFactor);
    f.Read("firstShape", firstShape);
    f.Read("numShapes", numShapes);
    f.Read("mergeDist", mergeDist);
    f.Read("doTessellation", doTessellation);
    f.Read("doDelauney", doDelauney);
    f.Read("doEdgeCleanup", doEdgeCleanup);
}

} // namespace game
