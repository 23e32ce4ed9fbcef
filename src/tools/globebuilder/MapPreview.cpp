/*
 * Draws a map file flat, without the attribute table or the globe projection. OnBegin opens the
 * shape, Triangulate adds the triangles of its rings to one mesh, and the scaled result goes into
 * the object's render mesh. An unreadable shape ends the work before a render mesh is asked for.
 */
#include "tools/globebuilder/MapPreview.h"

#include "tools/globebuilder/MeshTarget.h"
#include "tools/globebuilder/Shape.h"
#include "polygon/DelauneyTriangulation.h"
#include "polygon/IndexedPolygon.h"

#include "mesh/PolygonMesh.h"
#include "mesh/SimpleMesh.h"

#include "engine/render/Mesh.h"
#include "engine/scene/FieldReader.h"

#include <memory>

namespace game {

void MapPreview::Triangulate(const Shape& shape, SimpleMesh& mesh)
{
    for (const Shape::Record& record : shape.records)
        for (const Shape::Part& part : record.parts) {
            // Fewer than three vertices enclose no area.
            if (part.poly.GetNumVertices() < 3)
                continue;
            std::vector<IndexedPolygon> pieces;
            IndexedPolygon(std::make_shared<Polygon>(part.poly)).ConvexDecomposition(pieces);
            DelauneyTriangulation triangulation;
            triangulation.DelauneyTriangulateByFlipping(pieces);
            PolygonMesh::CopyToSimpleMesh(triangulation, mesh);
        }
}

void MapPreview::OnBegin()
{
    std::string geometry = std::string(GLOBETRAIL_TOOLS_CONTENT_DIR) + "/" + fileNameSHP;
    // Called for its effect on geometry, which gains the file extension; the table name it returns
    // is not needed.
    Shape::CompanionTableName(geometry);
    const Shape* shape = Shape::CreateShape(geometry);
    if (!shape)
        return;
    SimpleMesh map;
    Triangulate(*shape, map);
    // Scaling comes last, so the triangulation works in degrees.
    for (SimpleMesh::Vertex& v : map.vertices)
        v.pos *= scale;
    if (engine::Mesh* mesh = MeshTarget::Fresh(*this, "MapPreview"))
        map.CopyToMesh(*mesh);
}

void MapPreview::ReadFields(engine::FieldReader& f)
{
    f.Read("fileNameSHP", fileNameSHP);
    f.Read("scale", scale);
}

} // namespace game
