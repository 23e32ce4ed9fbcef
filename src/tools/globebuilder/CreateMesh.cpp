/*
 * Builds land meshes from a map's shape file as child objects of this one. ReadFields takes the
 * settings and pictures and must come before OnBegin, which opens the map files and hands them to
 * CreateShapeMesh. That goes through the chosen records: BuildPart turns a ring into a filled or
 * outlined mesh, CutTerraces steps it when there are layers, and the parts of a record are joined
 * into one land object. The joined land can also go to an OBJ file, and the main camera is moved
 * to view the result.
 */
#include "tools/globebuilder/CreateMesh.h"

#include "tools/globebuilder/DB_Countries.h"
#include "tools/globebuilder/LandBaker.h"
#include "tools/globebuilder/Shape.h"
#include "polygon/IndexedPolygon.h"

#include "mesh/CreateMesh.h"
#include "mesh/PolygonMesh.h"
#include "mesh/SimpleMesh.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game::tools {

namespace {

constexpr float WeldDistance = 0.001f;
constexpr float WeldAngle = 45;

std::string Trimmed(std::string_view s)
{
    // Zero bytes count as blank too, so padding of either kind around a table's text does not end
    // up in an object's name.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

void Grow(Polygon::Rect& r, const Polygon::Rect& more)
{
    // The far edges are worked out before x and y move, since they depend on the old origin. x 2
    // with width 3 grown by x 0 with width 4 ends at 5, giving x 0 and width 5.
    const float x1 = std::max(r.x + r.width, more.x + more.width);
    const float y1 = std::max(r.y + r.height, more.y + more.height);
    r.x = std::min(r.x, more.x);
    r.y = std::min(r.y, more.y);
    r.width = x1 - r.x;
    r.height = y1 - r.y;
}

} // namespace

void CreateMesh::OnBegin()
{
    // ReadFields clears this when a picture could not be read, and then nothing is built.
    if (!picturesRead)
        return;
    const LandBaker::MapFiles files = LandBaker::Open(fileNameSHP, fileNameDBF);
    if (!files.Ok())
        return;
    shape = files.shape;
    CreateShapeMesh(*shape, firstShapeRecord, numShapeRecords, grid_slice, outline, convert_to_3d, grid_size,
        files.table);
}

void CreateMesh::CreateShapeMesh(const Shape& source, int first_shape, int num_shapes, bool slice, bool band,
    bool to_3d, float cell, const DB_Countries* database)
{
    // The bounds below start from this record's first part, so the record must exist and have one.
    // Later records may be without parts.
    if (first_shape < 0 || size_t(first_shape) >= source.records.size() ||
        source.records[size_t(first_shape)].parts.empty()) {
        engine::Log::Error("CreateMesh '" + Name() + "': record " + std::to_string(first_shape) +
            " does not exist or has no part");
        return;
    }
    // Starts from a real part and not from an empty rectangle, which would stretch the view to the
    // map's origin.
    Polygon::Rect bounds = source.records[size_t(first_shape)].parts.front().rect;
    int nameField = -1;
    if (database) {
        // A negative result, for no such field, becomes field 0, so the objects still get a name
        // from the table.
        nameField = std::max(database->FindFieldBySubstring("name"), 0);
        for (size_t r = 0; r < database->records.size(); ++r)
            engine::Log::Message(LandBaker::FieldValue(database, 0, int(r)));
    }
    // Comes after the check of the record number, so a bad number leaves the earlier output
    // standing.
    DestroyOutput();
    // CutTerraces uses this count to index layers: a setting of 5 with 3 entries becomes 3.
    numLayers = std::min(numLayers, int(layers.size()));

    SimpleMesh all;
    SimpleMesh recordMesh;
    // Added in 64 bits, so a very large num_shapes meaning "to the end" does not overflow; the sum
    // is then cut to the number of records.
    const int end = std::min<int64_t>(int64_t(first_shape) + num_shapes, int64_t(source.records.size()));
    for (int r = first_shape; r < end; ++r) {
        recordMesh.Clear();
        const auto& parts = source.records[size_t(r)].parts;
        for (size_t p = 0; p < parts.size(); ++p) {
            // A copy, so merging close corners leaves the source shape as it was.
            Polygon ring = parts[p].poly;
            ring.MergeNeighbourVerticesWithinThreshold(mergeThreshold);
            // Merging can shrink a tiny ring to fewer than three corners, which enclose no area.
            if (ring.GetNumVertices() < 3)
                continue;
            Grow(bounds, ring.FindBoundingRect());
            BuildPart(ring, r, int(p), slice, band, to_3d, cell, recordMesh);
        }
        // A record whose rings were all skipped gets no object. With a table the name is like
        // 12_France, without one Country_12.
        if (!recordMesh.vertices.empty()) {
            const std::string name = database ? std::to_string(r) + "_" + Trimmed(LandBaker::FieldValue(database, nameField, r))
                                              : "Country_" + std::to_string(r);
            LandBaker::MakeLandObject(*this, objMeshOrigLand.Get(), name, recordMesh);
        }
        all.Append(recordMesh);
    }
    if (!fileNameOBJ.empty())
        all.ExportToObj(fileNameOBJ);
    if (engine::Camera* camera = engine::Camera::Main()) {
        // A globe is viewed from a fixed spot. A flat map is centred and viewed from twice its
        // height away: 90 high puts the camera at z -180.
        camera->GetNode().SetPosition(to_3d ? engine::Vec3(0, 0, -10)
                                            : engine::Vec3(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2,
                                                  -2 * bounds.height));
    }
}

void CreateMesh::BuildPart(const Polygon& ring, int record, int part, bool slice, bool band, bool to_3d, float cell,
    SimpleMesh& recordMesh)
{
    // A pool of its own, so cut points never reach the scratch ring.
    const IndexedPolygon indexed(std::make_shared<Polygon>(ring));
    // Slicing is chosen first and is handed band itself; the plain fill and the outline mesh are
    // the two choices without a grid.
    SimpleMesh partMesh;
    if (slice)
        PolygonMesh::CopyPolygonToSimpleMeshGrid(indexed, partMesh, cell, band, outline_in, outline_out);
    else if (!band)
        PolygonMesh::CopyPolygonToSimpleMesh(indexed, partMesh, convex_subdivision);
    else
        PolygonMesh::CreatePolygonOutlineMesh(ring, partMesh, outline_out, 1, false, to_3d);
    // Comes before AppendPartMesh, which is given to_3d, because the terraces are cut with z as
    // the height.
    if (numLayers >= 1)
        CutTerraces(partMesh);
    game::CreateMesh::AppendPartMesh(recordMesh, partMesh, record, part, to_3d, earth_radius);
}

void CreateMesh::CutTerraces(SimpleMesh& partMesh) const
{
    // A layer is a share of height_factor: 0.2 with a factor of 2 lies at z 0.4.
    const auto level = [this](int k) { return layers[size_t(k)] * height_factor; };
    SimpleMesh terraced;
    SimpleMesh lower;
    SimpleMesh slab;
    SimpleMesh::EdgeList edges;
    // One slab more than there are layers: two layers give three slabs, flattened to 0, to the
    // first level and to the second. The layers must be in rising order for the slabs to follow on
    // from each other.
    for (int i = 0; i <= numLayers; ++i) {
        const SimpleMesh* cut = &partMesh;
        if (i > 0) {
            cut->ClipByPlane({0, 0, level(i - 1)}, {0, 0, -1}, lower);
            cut = &lower;
        }
        // The topmost slab has no level above it, so it takes what is left.
        if (i < numLayers)
            cut->ClipByPlane({0, 0, level(i)}, {0, 0, 1}, slab);
        else
            slab = *cut;
        const float floor = i > 0 ? level(i - 1) : 0;
        for (SimpleMesh::Vertex& v : slab.vertices)
            v.pos.z = floor;
        // The clip leaves every triangle its own corners: welded first, so only the coast gets a skirt.
        slab.MergeVertices(WeldDistance, WeldAngle);
        SimpleMesh skirt;
        // After the weld, neighbouring triangles share their corners, and the border can be told
        // from the inner edges. The skirt drawn from it closes the step down the side.
        slab.FindEdgesFromTriangles(edges);
        slab.CreateExtrudedBorderEdges(edges.edges, {0, 0, -1}, skirt);
        skirt.MergeVertices(WeldDistance, WeldAngle);
        terraced.Append(skirt);
        terraced.Append(slab);
    }
    partMesh = std::move(terraced);
}

void CreateMesh::DestroyOutput()
{
    // A copy of the list, since destroying a child may change the one being walked.
    const std::vector<engine::Node*> children = GetNode().Children();
    for (engine::Node* child : children)
        engine::SceneObject::Destroy(child->Object());
}

float CreateMesh::SetAltitudeFromHeightMap(SimpleMesh& simple_mesh) const
{
    float highest = 0;
    for (SimpleMesh::Vertex& v : simple_mesh.vertices) {
        const engine::Vec2 uv = LandBaker::MapUv(v.pos);
        // A vertex with code 0, or a missing height map, gives height 0.
        const float b = (v.code != 0 && texHeightMap) ? texHeightMap->GetPixelBilinear(uv.x, uv.y).b : 0;
        // The palette is read by height, from 0 at the bottom to 1 at the top. A colour map, when
        // there is one, overrides it.
        if (texHeightPalette)
            v.color = texHeightPalette->GetPixelBilinear(0.5f, b);
        if (texColorMap)
            v.color = texColorMap->GetPixelBilinear(uv.x, uv.y);
        // A blue value of 0.5 with a height_factor of 0.2 puts the vertex at z 0.1.
        v.pos.z = b * height_factor;
        // In outline mode the vertex keeps the texture coordinates it came with.
        if (!outline)
            v.texuv = uv;
        highest = std::max(highest, v.pos.z);
    }
    return highest;
}

std::string CreateMesh::RemoveTrailingSpace(std::string_view s)
{
    // Takes off spaces at the end and nothing else, where Trimmed also strips the front, tabs,
    // line ends and zero bytes.
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

void CreateMesh::ReadFields(engine::FieldReader& f)
{
    f.Ref("objMeshOrigLand", objMeshOrigLand);
    f.Read("fileNameSHP", fileNameSHP);
    f.Read("fileNameOBJ", fileNameOBJ);
    f.Read("outline", outline);
    f.Read("outline_out", outline_out);
    f.Read("outline_in", outline_in);
    f.Read("convert_to_3d", convert_to_3d);
    f.Read("earth_radius", earth_radius);
    f.Read("grid_slice", grid_slice);
    f.Read("grid_size", grid_size);
    // The single & makes all three reads run even when one fails; && would stop at the first
    // failure and leave the later pictures unread.
    picturesRead = LandBaker::ReadTexture(f, "texHeightMap", texHeightMap) &
        LandBaker::ReadTexture(f, "texColorMap", texColorMap) &
        LandBaker::ReadTexture(f, "texHeightPalette", texHeightPalette);
    f.Read("height_factor", height_factor);
    f.Read("convex_subdivision", convex_subdivision);
    f.Read("skeleton", skeleton);
    f.Read("firstShapeRecord", firstShapeRecord);
    f.Read("numShapeRecords", numShapeRecords);
    f.Read("mergeThreshold", mergeThreshold);
    f.Read("numLayers", numLayers);
    f.Read("layers", layers);
}

} // namespace game::tools
