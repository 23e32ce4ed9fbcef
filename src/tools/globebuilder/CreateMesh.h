#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
class Texture;
} // namespace engine

namespace game {

class DB_Countries;
class Polygon;
class Shape;
class SimpleMesh;

namespace tools {

// Builds one land object per map record when it begins: the record's rings filled (or banded, or sliced
// along a degree grid), optionally cut into terraces with skirts and projected onto the globe. All
// records go merged into an OBJ file. Its own namespace keeps it apart from the mesh library's
// helpers of the same name.
class CreateMesh : public engine::Component {
public:
    engine::Handle<engine::SceneObject> objMeshOrigLand;
    std::string fileNameSHP;
    std::string fileNameOBJ;
    bool outline = false;
    float outline_out = 0;
    float outline_in = 0;
    bool convert_to_3d = false;
    float earth_radius = 6;
    bool grid_slice = false;
    float grid_size = 1;
    std::shared_ptr<engine::Texture> texHeightMap;
    std::shared_ptr<engine::Texture> texColorMap;
    std::shared_ptr<engine::Texture> texHeightPalette;
    float height_factor = 0;
    bool convex_subdivision = false;
    bool skeleton = false;
    int firstShapeRecord = 0;
    int numShapeRecords = 0;
    float mergeThreshold = 0;
    int numLayers = 0;
    std::vector<float> layers;
    std::string fileNameDBF;
    Shape* shape = nullptr;
    // False when a picture named in the fields could not be read: the build then does not start.
    bool picturesRead = true;

    // The build; stops, logged, when first_shape has no record or no first part.
    void CreateShapeMesh(const Shape& shape, int first_shape, int num_shapes, bool grid_slice, bool outline,
        bool convert_to_3d, float grid_size, const DB_Countries* database);
    // Heights, colours and uv of a map-frame mesh from the maps; the largest height given (0 for none).
    float SetAltitudeFromHeightMap(SimpleMesh& simple_mesh) const;
    static std::string RemoveTrailingSpace(std::string_view s);

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;

private:
    void BuildPart(const Polygon& ring, int record, int part, bool grid_slice, bool outline, bool convert_to_3d,
        float grid_size, SimpleMesh& recordMesh);
    // The part mesh cut into flat terraces at the layers' heights, each with its skirt.
    void CutTerraces(SimpleMesh& partMesh) const;
    void DestroyOutput();
};

} // namespace tools
} // namespace game
