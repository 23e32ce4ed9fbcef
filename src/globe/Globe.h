#pragma once

#include "world/GeoPos.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class FieldReader;
class Node;
class SceneObject;
class SphereCollider;
} // namespace engine

namespace game {

class ContinentMesh;
class Region;
class SimpleMesh;

// The globe's land surface: every land mesh merged once, on the first look-up, and its triangles indexed
// in 2-degree cells of longitude and latitude, so that a look-up tests one cell's triangles only.
class Globe : public engine::Component {
public:
    struct DecalInfo {
        engine::Handle<engine::SceneObject> pivot;
        std::string continent;
    };

    static constexpr int bucketsX = 180;
    static constexpr int bucketsY = 90;
    static constexpr float Radius = 6;

    static Globe* instance;
    // All land triangles in world coordinates, each tagged with its land mesh's place in listEarthMesh.
    static std::unique_ptr<SimpleMesh> simpleSurfaceMesh;
    // Column-major by x, then y; an empty list is a cell without land.
    static std::vector<std::vector<int32_t>> triangleBuckets;

    std::vector<engine::Handle<ContinentMesh>> listEarthMesh;
    engine::Handle<engine::SphereCollider> sphereCollider;
    std::vector<DecalInfo> decalInfo;

    static engine::Vec3 GetWaterLevelPos(engine::Vec3 pos);
    static engine::Vec3 GetSurfacePos(engine::Vec3 pos);
    static engine::Vec3 GetSurfacePos(const GeoPos& pos);
    static Region* FindContinentAtSurfacePos(const GeoPos& pos);
    // Where the main camera's ray through the screen point meets the pick sphere; zero when it misses.
    engine::Vec3 GetSurfacePosAtScreenPos(engine::Vec2 screen_pos) const;
    static void ToggleProps();
    void RefreshEarthMeshList();
    static void UpdateEarthSurface();

    static int GetBucketX(float lon);
    static int GetBucketY(float lat);
    static void AddTriangleToBucket(int tri_idx, float xmin, float xmax, float ymin, float ymax);
    // The line through rayOrigin along rayVector against one merged triangle, both sides of the origin.
    static bool RayTri(engine::Vec3 rayOrigin, engine::Vec3 rayVector, int inTriangle,
        engine::Vec3& outIntersectionPoint);

    // The first active object of that name in the loaded scenes, depth first.
    static engine::SceneObject* FindSceneObject(std::string_view name);

    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void OnRemoved() override;

private:
    static const std::vector<int32_t>* CellAt(const GeoPos& pos);
    static void RegisterTriangle(const SimpleMesh& merged, int t);
    void CopyRegionMaterials();
};

} // namespace game
