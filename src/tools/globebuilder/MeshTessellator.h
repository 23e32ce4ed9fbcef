#pragma once

#include "mesh/SimpleMesh.h"
#include "polygon/Polygon.h"
#include "world/GeoPos.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Mesh;
class MeshRenderer;
class SceneObject;
class Texture;
} // namespace engine

namespace game {

class DB_Countries;
class Shape;

// Bakes one land object per map ring over many frames: the ring's convex pieces fanned, point-source
// vertices inserted one per frame for an even density, mountain peaks with their flanks added, then
// heights, the globe projection and an occlusion shade. All parts go merged into an OBJ file.
class MeshTessellator : public engine::Component {
public:
    static constexpr int CodeCoast = 0;
    static constexpr int CodeInland = 1;
    static constexpr int CodeMountain = 8;

    std::string fileNameSHP;
    engine::Handle<engine::SceneObject> objMeshOrigLand;
    engine::Handle<engine::MeshRenderer> meshInProgress;
    int firstShape = 0;
    int numShapes = 0;
    bool convertTo3D = false;
    float earthRadius = 0;
    std::shared_ptr<engine::Texture> texHeightMap;
    float heightFactor = 0;
    float mergeDist = 0;
    bool doClipToRect = false;
    Polygon::Rect rect;
    bool doTessellation = false;
    std::vector<engine::Handle<engine::MeshRenderer>> meshToClip;
    bool doDelauney = false;
    bool snapBordersToSurface = false;
    bool doMountains = false;
    std::string dbMountains; // a content path; empty for none
    float mountain_factor = 0.04f;
    float mountain_radius = 2.5f;
    float mountain_height_random_factor = 0.1f;
    float mountainMergeDist = 0.2f;
    bool doSave = false;
    std::string fileNameOBJ;

    bool inProgress = false;
    int num_parts = 0;
    int currentShapeIdx = 0;
    int currentPartIdx = 0;
    int currentTessellateIdx = 0;
    int numDelauneyFlips = 0;
    SimpleMesh mesh_to_clip;
    SimpleMesh mesh_clipped;
    engine::Mesh* temporaryMesh = nullptr;
    std::optional<std::vector<GeoPos>> listMountains;
    std::string fileNameDBF;
    // False when the height map named in the fields could not be read: the build then does not start.
    bool picturesRead = true;

    engine::Sequence Seq_Tessellate();

    static int FindSimpleMeshVertexFromPoint(const SimpleMesh& m, engine::Vec3 v);
    // The first clockwise triangle holding v strictly inside in the x-y plane; -1 when none, or when v
    // lies on an edge or corner of the first triangle that would hold it.
    static int FindSimpleMeshTriangleFromPoint(const SimpleMesh& m, engine::Vec3 v);
    // Triangle i (a, b, c) becomes (a, b, n), and (n, b, c) and (a, n, c) are appended; n's index.
    static int SplitSimpleMeshTriangleByPoint(SimpleMesh& m, int i, engine::Vec3 v, int code);
    // The sheet's peaks (kilometres), those closer than mountainMergeDist merged into the higher one.
    std::vector<GeoPos> ReadMountains(std::string_view sheetText) const;
    // Shade from the rise toward each edge's neighbours, and the colour blended to black by it.
    static void ComputeOcclusion(SimpleMesh& mesh);

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void OnCreate() override;

private:
    struct Run;

    bool Prepare(Run& run);
    void BuildBase(const Polygon& ring);
    bool InsertNextPoint(const Polygon::Rect& partRect, int& inserted);
    void CleanUpAndAddMountains(Run& run);
    void AddMountain(const GeoPos& m, Run& run);
    void MarkCoastAndPeaks(const Run& run);
    void FinishPart(Run& run, const DB_Countries* table, int nameField);
    float VertexHeight(const SimpleMesh::Vertex& v, const Run& run) const;
    int DelaunayPass();
    void CleanUp();
    void DrawDebugOverlay();
};

} // namespace game
