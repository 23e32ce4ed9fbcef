/*
 * Answers where the land lies along a direction from the globe's centre, and which region is
 * there, by testing a vertical line against the few triangles filed under that place. The first
 * look-up goes through CellAt to UpdateEarthSurface, which merges the enabled land meshes in world
 * space and has RegisterTriangle file their triangles by longitude and latitude; later look-ups
 * reuse the result. Mesh and cells are static and outlive a Globe object, so moved land shows up
 * only after UpdateEarthSurface or Reset. Places without land give the sea level or null.
 */
#include "globe/Globe.h"

#include "globe/ContinentMesh.h"
#include "globe/GlobeInteraction.h"

#include "mesh/SimpleMesh.h"
#include "world/Region.h"
#include "world/RegionController.h"

#include "engine/base/Log.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

using engine::Vec3;

Globe* Globe::instance = nullptr;
std::unique_ptr<SimpleMesh> Globe::simpleSurfaceMesh;
std::vector<std::vector<int32_t>> Globe::triangleBuckets;

namespace {

// 180 / 3.1416, rounded, to agree with the pi that positions are made with: half a turn comes out
// as about 179.9996 degrees, not 180.
constexpr float Rad2Deg = 57.29565f;
constexpr float PickDistance = 1000;
// Compared with RayTri's determinant, which for a unit ray is twice the triangle's area as seen
// along the ray. Triangles seen edge-on fall below it and are skipped before the division.
constexpr float ParallelLimit = 1e-7f;
// Degrees added around a triangle's corners when it is registered, above FastAtan2's error.
constexpr float CellMargin = 0.001f;

// Tests the object before its children, so a parent wins over a descendant of the same name. An
// inactive object hides its whole subtree from the search.
engine::SceneObject* FindBelow(engine::SceneObject& object, std::string_view name)
{
    if (!object.ActiveInHierarchy())
        return nullptr;
    if (object.Name() == name)
        return &object;
    for (const engine::Node* child : object.GetNode().Children())
        if (auto* found = FindBelow(child->Object(), name))
            return found;
    return nullptr;
}

// The instance is set in OnBegin; a look-up made before that, or after Reset, still finds a Globe
// by searching the scenes.
Globe* FindGlobe()
{
    if (Globe::instance)
        return Globe::instance;
    const auto found = engine::Runtime::Get().FindObjectsOfType<Globe>();
    return found.empty() ? nullptr : found.front();
}

// Appends one land mesh, carried into world space through its node: points as points, normals as
// vectors (scaled). Only what the look-ups and the pick read: positions, normals, corners, submesh.
void AppendLand(SimpleMesh& merged, const engine::Mesh& mesh, const engine::Node& node)
{
    const engine::Mat4 m = node.LocalToWorld();
    // Land whose node has the identity transform is copied as it is, without a matrix product for
    // each vertex.
    const bool moved = m != engine::Mat4(1);
    const auto& positions = mesh.Positions();
    const auto& normals = mesh.Normals();
    const size_t first = merged.vertices.size();
    merged.vertices.resize(first + positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        SimpleMesh::Vertex& v = merged.vertices[first + i];
        v.pos = moved ? Vec3(m * engine::Vec4(positions[i], 1)) : positions[i];
        // A mesh may have fewer normals than positions; the remaining vertices keep their default
        // normal.
        if (i < normals.size())
            v.normal = moved ? Vec3(m * engine::Vec4(normals[i], 0)) : normals[i];
        v.code = 1;
    }
    const auto& indices = mesh.AllTriangles();
    // The mesh's indices count from its own first vertex, so they are shifted by the number of
    // vertices merged before it.
    const int32_t base = int32_t(first);
    for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
        SimpleMesh::Triangle& t = merged.triangles.emplace_back();
        t.idx0 = base + int32_t(indices[i]);
        t.idx1 = base + int32_t(indices[i + 1]);
        t.idx2 = base + int32_t(indices[i + 2]);
        t.submesh = merged.numSubmeshes;
    }
    ++merged.numSubmeshes;
}

// atan2 within 0.0002 degrees at a tenth of its cost: the first look-up takes it for every corner of
// the land. Cells are registered a little wider than the corners (CellMargin) to cover the error.
float FastAtan2(float y, float x)
{
    const float ax = std::abs(x);
    const float ay = std::abs(y);
    const float most = std::max(ax, ay);
    // A corner on the polar axis gives 0, 0 here; without this the ratio below would divide zero
    // by zero.
    if (most == 0)
        return 0;
    // The polynomial only covers ratios from 0 to 1, that is 0 to 45 degrees; the steps after it
    // unfold the other octants. For y = 1, x = -1 the ratio 1 gives about 0.785, x < 0 turns that
    // into 2.356, which is 135 degrees, and a negative y would make it -135.
    const float a = std::min(ax, ay) / most;
    const float s = a * a;
    float r = a *
        (0.99997726f +
            s * (-0.33262347f + s * (0.19354346f + s * (-0.11643287f + s * (0.05265332f + s * -0.01172120f)))));
    if (ay > ax)
        r = 1.57079637f - r;
    if (x < 0)
        r = 3.14159274f - r;
    return y < 0 ? -r : r;
}

// The polar axis passes through the triangle (or one of its corners lies on it): seen from above a
// pole, the corners surround the centre.
bool CoversPole(const std::array<Vec3, 3>& d)
{
    float positive = 0, negative = 0;
    for (size_t k = 0; k < 3; ++k) {
        const Vec3 a = d[k];
        const Vec3 b = d[(k + 1) % 3];
        // Twice the signed area of the triangle made by the axis and this edge, seen from above.
        // If all three have one sign, the edges run round the axis in one direction; a zero means
        // the axis touches that edge's line.
        const float side = a.x * b.z - a.z * b.x;
        positive = std::max(positive, side);
        negative = std::min(negative, side);
    }
    // The first test rejects a triangle whose three sides are all zero, such as one standing in a
    // plane through the axis, which surrounds nothing.
    return positive > negative && (positive <= 0 || negative >= 0);
}

} // namespace

void Globe::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("sphereCollider", sphereCollider);
    fields.ReadList("decalInfo", [this](engine::FieldReader& entry) {
        DecalInfo& info = decalInfo.emplace_back();
        entry.Ref("pivot", info.pivot);
        entry.Read("continent", info.continent);
    });
}

void Globe::OnBegin()
{
    // Set before the rest, so that code reached from here already finds this globe.
    instance = this;
    auto& scenes = engine::Runtime::Get().Scenes();
    // Both the active root object and the interaction component are needed for the hand-over. If
    // either is missing, the Main scene is loaded, unless it is there already.
    if (FindSceneObject("GlobeRoot") && GlobeInteraction::instance)
        GlobeInteraction::instance->pivotGlobeGfx = engine::Handle<engine::SceneObject>(Object());
    else if (!scenes.GetSceneByName("Main"))
        scenes.LoadSceneAsync("Main");
    // Must come before CopyRegionMaterials, which walks the list filled here.
    RefreshEarthMeshList();
    CopyRegionMaterials();
}

void Globe::OnRemoved()
{
    // A newer Globe may already have taken the place; then its pointer must stay.
    if (instance == this)
        instance = nullptr;
}

// Pairs land with regions by object name, unlike FindContinentAtSurfacePos, which goes by position
// in the list.
void Globe::CopyRegionMaterials()
{
    for (const auto& land : listEarthMesh) {
        auto* renderer = land->GetComponent<engine::Renderer>();
        if (!renderer || !renderer->SharedMaterial())
            continue;
        auto copy = renderer->GetMaterial();
        if (Region* region = RegionController::FindRegion(land->Object().Name()))
            region->mat = copy;
        else
            engine::Log::Warning("Globe: land mesh '" + land->Object().Name() + "' is named after no region");
    }
}

// The order matters: a mesh's place here becomes its submesh number in the merge, and that number
// indexes RegionController::regions. A disabled mesh takes no place, so those after it move up by
// one.
void Globe::RefreshEarthMeshList()
{
    listEarthMesh.clear();
    for (ContinentMesh* land : Object().GetComponentsInChildren<ContinentMesh>())
        if (land->Enabled())
            listEarthMesh.emplace_back(land);
}

// Keeps the direction and sets the length to Radius, so (0, 3, 4) becomes (0, 3.6, 4.8).
Vec3 Globe::GetWaterLevelPos(Vec3 pos) { return engine::math::Normalized(pos) * Radius; }

Vec3 Globe::GetSurfacePos(Vec3 pos)
{
    GeoPos geo;
    geo.SetEuclidianPos(pos);
    return GetSurfacePos(geo);
}

// Null means either no globe to build from or a cell without land. The pointer leads into
// triangleBuckets and is void once that is rebuilt or cleared.
const std::vector<int32_t>* Globe::CellAt(const GeoPos& pos)
{
    if (!simpleSurfaceMesh)
        UpdateEarthSurface();
    // The build leaves the mesh null when there is no Globe yet; the next look-up then tries
    // again.
    if (!simpleSurfaceMesh)
        return nullptr;
    float lon = pos.longitude;
    if (std::abs(pos.lattitude) >= 90) {
        // With pi as 3.1416 a pole's point lies a hair past the axis, on the opposite meridian: take
        // the column the point itself is in, as its triangles were registered by their points.
        const Vec3 e = pos.GetEuclidianPos();
        lon = std::atan2(e.x, -e.z) * Rad2Deg;
    }
    // Longitude -73 and latitude 40 give column 143 and row 65, so list 143 * 90 + 65 = 12935.
    const auto& cell = triangleBuckets[size_t(GetBucketX(lon) * bucketsY + GetBucketY(pos.lattitude))];
    return cell.empty() ? nullptr : &cell;
}

Vec3 Globe::GetSurfacePos(const GeoPos& pos)
{
    const Vec3 e = pos.GetEuclidianPos();
    const Vec3 sea = GetWaterLevelPos(e);
    const auto* cell = CellAt(pos);
    if (!cell)
        return sea;
    // The line runs through the globe's centre and out the far side, but triangles there are filed
    // under other cells, so they are not tested.
    const Vec3 down = -engine::math::Normalized(e);
    Vec3 hit;
    // The first hit in filing order is taken, not the highest, so overlapping land meshes resolve
    // to the one merged earlier.
    for (const int32_t t : *cell)
        if (RayTri(e, down, t, hit))
            return hit;
    return sea;
}

Region* Globe::FindContinentAtSurfacePos(const GeoPos& pos)
{
    const auto* cell = CellAt(pos);
    if (!cell)
        return nullptr;
    const Vec3 e = pos.GetEuclidianPos();
    const Vec3 down = -engine::math::Normalized(e);
    const auto& regions = RegionController::regions;
    Vec3 hit;
    for (const int32_t t : *cell) {
        const int32_t k = simpleSurfaceMesh->triangles[size_t(t)].submesh;
        // The cheap range check comes first: land with no matching entry in regions is passed
        // over, and a later triangle may still answer.
        if (k >= 0 && size_t(k) < regions.size() && RayTri(e, down, t, hit))
            return regions[size_t(k)];
    }
    return nullptr;
}

Vec3 Globe::GetSurfacePosAtScreenPos(engine::Vec2 screen_pos) const
{
    const engine::Camera* camera = engine::Camera::Main();
    // A missing camera or collider gives the same zero as a miss, so callers cannot tell them
    // apart.
    if (!camera || !sphereCollider)
        return Vec3(0);
    engine::RaycastHit hit;
    if (!sphereCollider->Raycast(camera->ScreenPointToRay(screen_pos), PickDistance, hit))
        return Vec3(0);
    return hit.point;
}

void Globe::ToggleProps()
{
    const engine::Scene* scene = engine::Runtime::Get().Scenes().GetSceneByName("Globe");
    if (!scene)
        return;
    // Looks at root objects only, and flips each match by its own flag.
    for (engine::SceneObject* root : scene->Roots())
        if (root->Name() == "Props")
            root->SetActive(!root->ActiveSelf());
}

void Globe::UpdateEarthSurface()
{
    Globe* globe = FindGlobe();
    // Leaves an earlier merge in place when there is no globe to rebuild from.
    if (!globe)
        return;
    globe->RefreshEarthMeshList();
    triangleBuckets.assign(size_t(bucketsX * bucketsY), {});
    // Exists from here on even if no land is found, so look-ups then report sea instead of
    // building again each time.
    simpleSurfaceMesh = std::make_unique<SimpleMesh>();
    SimpleMesh& merged = *simpleSurfaceMesh;
    // Grown once: appending mesh after mesh would move the whole merged land each time.
    size_t vertexCount = 0, indexCount = 0;
    for (const auto& land : globe->listEarthMesh)
        if (const auto* renderer = land->GetComponent<engine::MeshRenderer>(); renderer && renderer->SharedMesh()) {
            vertexCount += renderer->SharedMesh()->VertexCount();
            indexCount += renderer->SharedMesh()->AllTriangles().size();
        }
    merged.vertices.reserve(vertexCount);
    merged.triangles.reserve(indexCount / 3);

    for (const auto& land : globe->listEarthMesh) {
        const auto* renderer = land->GetComponent<engine::MeshRenderer>();
        if (renderer && renderer->SharedMesh())
            AppendLand(merged, *renderer->SharedMesh(), land->GetNode());
        else
            ++merged.numSubmeshes; // keeps the k-th land mesh on submesh k
    }

    // Runs after all meshes are merged, since cells store indices into the finished triangle list.
    for (size_t t = 0; t < merged.triangles.size(); ++t)
        RegisterTriangle(merged, int(t));
}

void Globe::RegisterTriangle(const SimpleMesh& merged, int t)
{
    const SimpleMesh::Triangle& tri = merged.triangles[size_t(t)];
    const std::array<int32_t, 3> corners {tri.idx0, tri.idx1, tri.idx2};
    std::array<Vec3, 3> d;
    std::array<float, 3> lon;
    // Start values outside any latitude, so the first corner replaces both.
    float latMin = 360, latMax = -360;
    for (size_t k = 0; k < 3; ++k) {
        d[k] = merged.vertices[size_t(corners[k])].pos; // directions only: no need to normalise
        lon[k] = FastAtan2(d[k].x, -d[k].z) * Rad2Deg;
        const float lat = FastAtan2(d[k].y, std::sqrt(d[k].x * d[k].x + d[k].z * d[k].z)) * Rad2Deg;
        latMin = std::min(latMin, lat - CellMargin);
        latMax = std::max(latMax, lat + CellMargin);
    }
    // Around a pole the corners' longitudes say nothing: the triangle takes every column up to it.
    if (CoversPole(d)) {
        // The sum's sign tells the pole: positive y is north.
        if (d[0].y + d[1].y + d[2].y > 0)
            latMax = 90;
        else
            latMin = -90;
        // 0 to 359 gives columns 0 to 179. A span of -180 to 180 would start and end in column 90
        // and file a single column.
        AddTriangleToBucket(t, 0, 359, latMin, latMax);
        return;
    }
    // Otherwise its longitudes fill the circle but for the widest gap between two corners, so the
    // columns run east from the corner after that gap to the one before it. For a triangle across
    // 180 degrees with two corners on its western side, the largest and smallest longitude alone
    // would leave out the column of the middle corner.
    std::ranges::sort(lon);
    // Corners at -178, 175 and 179 give gaps of 353, 4 and 3. The widest lies between the first
    // two, so the span runs from 175 east to -178, which is columns 87 to 91.
    const float inside0 = lon[1] - lon[0];
    const float inside1 = lon[2] - lon[1];
    const float around = lon[0] + 360 - lon[2];
    float west = lon[1], east = lon[0];
    if (around >= inside0 && around >= inside1) {
        west = lon[0];
        east = lon[2];
    } else if (inside1 >= inside0) {
        west = lon[2];
        east = lon[1];
    }
    AddTriangleToBucket(t, west - CellMargin, east + CellMargin, latMin, latMax);
}

int Globe::GetBucketX(float lon)
{
    const float l = lon < 0 ? lon + 360 : lon;
    // The clamp matters for tiny negative longitudes: -0.000001 + 360 rounds to 360 in a float,
    // which would be column 180.
    return std::clamp(int(std::floor(l * 0.5f)), 0, bucketsX - 1);
}

// Latitude 90 would give row 90, and the margin below -90 gives row -1; both are clamped to the
// end rows.
int Globe::GetBucketY(float lat) { return std::clamp(int(std::floor((lat + 90) * 0.5f)), 0, bucketsY - 1); }

void Globe::AddTriangleToBucket(int tri_idx, float xmin, float xmax, float ymin, float ymax)
{
    if (triangleBuckets.empty())
        triangleBuckets.assign(size_t(bucketsX * bucketsY), {});
    const int x0 = GetBucketX(xmin);
    const int x1 = GetBucketX(xmax);
    const int y0 = GetBucketY(ymin);
    const int y1 = GetBucketY(ymax);
    // Wraps past the last column when xmin lies east of xmax: from column 179 to column 0 is (0 -
    // 179 + 180) % 180 + 1 = 2 columns.
    const int columns = (x1 - x0 + bucketsX) % bucketsX + 1;
    for (int c = 0; c < columns; ++c) {
        const int x = (x0 + c) % bucketsX;
        for (int y = y0; y <= y1; ++y)
            triangleBuckets[size_t(x * bucketsY + y)].push_back(tri_idx);
    }
}

// Needs simpleSurfaceMesh to be built, which CellAt has seen to for the look-ups. On a miss the
// output is zero.
bool Globe::RayTri(Vec3 rayOrigin, Vec3 rayVector, int inTriangle, Vec3& outIntersectionPoint)
{
    outIntersectionPoint = Vec3(0);
    const SimpleMesh& m = *simpleSurfaceMesh;
    const SimpleMesh::Triangle& tri = m.triangles[size_t(inTriangle)];
    const Vec3 v1 = m.vertices[size_t(tri.idx0)].pos;
    const Vec3 e1 = m.vertices[size_t(tri.idx1)].pos - v1;
    const Vec3 e2 = m.vertices[size_t(tri.idx2)].pos - v1;
    const Vec3 p = glm::cross(rayVector, e2);
    const float det = glm::dot(e1, p);
    if (det > -ParallelLimit && det < ParallelLimit)
        return false;
    const float f = 1 / det;
    const Vec3 s = rayOrigin - v1;
    // u and w are the weights of the second and third corner. The bounds include the edges, so a
    // point on a border shared by two triangles can match either.
    const float u = f * glm::dot(s, p);
    if (u < 0 || u > 1)
        return false;
    const Vec3 q = glm::cross(s, e1);
    const float w = f * glm::dot(rayVector, q);
    if (w < 0 || u + w > 1)
        return false;
    // The sign of t is not tested, so land above a point at sea level is found as well as land
    // beneath it.
    const float t = f * glm::dot(e2, q);
    outIntersectionPoint = rayOrigin + rayVector * t;
    return true;
}

engine::SceneObject* Globe::FindSceneObject(std::string_view name)
{
    for (const engine::Scene* scene : engine::Runtime::Get().Scenes().LoadedScenes())
        for (engine::SceneObject* root : scene->Roots())
            if (auto* found = FindBelow(*root, name))
                return found;
    return nullptr;
}

// Mesh and cells must go together, because CellAt takes an existing mesh as proof that the cells
// are filled. The next look-up builds both again.
void Globe::Reset()
{
    instance = nullptr;
    simpleSurfaceMesh.reset();
    triangleBuckets.clear();
}

} // namespace game
