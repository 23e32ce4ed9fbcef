#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class MeshRenderer;
class SceneObject;
class Texture;
} // namespace engine

namespace game {

class DB_Countries;
class IndexedPolygon;
class Polygon;
class SimpleMesh;

// Bakes one land object per map ring when it begins: the ring cut by the cutting meshes' triangles
// (so land follows them exactly) or into convex pieces, triangulated, straight coast runs thinned,
// then lifted onto the globe. All parts go merged into an OBJ file.
class MeshClipper : public engine::Component {
public:
    // A border vertex and the border edges ending at it, during the edge clean-up.
    struct VertexEndPoint {
        int v = 0;
        int e0 = -1;
        int e1 = -1;
        float angle = 0;
    };

    // A cutting mesh's vertex in degrees: x -2048..0 spans longitudes 180..-180, y 0..1024 latitudes 90..-90.
    static engine::Vec2 CuttingMeshToMap(engine::Vec3 p);
    static constexpr int MaxEdgeRemovals = 80;

    std::vector<engine::Handle<engine::MeshRenderer>> meshToClip;
    std::string fileNameSHP;
    std::string fileNameOBJ;
    engine::Handle<engine::SceneObject> objMeshOrigLand;
    float earthRadius = 0;
    bool convertTo3D = false;
    std::shared_ptr<engine::Texture> texHeightMap;
    float heightFactor = 0;
    int firstShape = 0;
    int numShapes = 0;
    float mergeDist = 0;
    bool doTessellation = false;
    bool doDelauney = false;
    bool doEdgeCleanup = false;
    std::string fileNameDBF;
    // False when the height map named in the fields could not be read: the build then does not start.
    bool picturesRead = true;

    // The pieces, triangulation and edge clean-up of one ring into mesh (map frame, z 0).
    void BuildPart(const Polygon& ring, SimpleMesh& mesh) const;
    // Removes one straight-run border vertex; false when none could go.
    bool RemoveOneStraightRunVertex(SimpleMesh& mesh) const;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;

private:
    void CutPieces(const std::shared_ptr<Polygon>& scratch, std::vector<IndexedPolygon>& pieces) const;
    void Triangulate(const std::vector<IndexedPolygon>& pieces, SimpleMesh& mesh) const;
    void CleanUp(SimpleMesh& mesh) const;
    void Retriangulate(SimpleMesh& mesh) const;
    void Finish(SimpleMesh& mesh, int record, const DB_Countries& table) const;
};

} // namespace game
