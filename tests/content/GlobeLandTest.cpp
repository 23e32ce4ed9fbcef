/*
 * Checks the baked globe from both ends: the shipped meshes, surface look-ups and city altitudes
 * in the loaded game, and the bake tool that makes the meshes. The fixture starts the whole game
 * for each of its tests, because the regions and cities are read through statics that the start
 * fills. The coverage test needs only the tool's table and so runs without the fixture.
 */
#include "ShippedGame.h"
#include "TestRuntime.h"

#include "globe/ContinentMesh.h"
#include "globe/Globe.h"
#include "mesh/SimpleMesh.h"
#include "tools/globebuilder/GlobeBake.h"
#include "tools/globebuilder/Shape.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/Region.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <filesystem>

using namespace game;

namespace {

// The radius of the sea facet in a direction: the sea's quads are flat, 7.2 degrees each way.
float SeaRadius(engine::Vec3 n)
{
    // The direction must have unit length, since asin and atan2 turn it straight into degrees.
    const float lat = std::asin(n.y) * 57.29578f;
    const float lon = std::atan2(n.x, n.z) * 57.29578f;
    // Snaps to the lower corner of the quad: latitude 25 gives floor(115 / 7.2) = 15 and so 18,
    // longitude 10 gives floor(190 / 7.2) = 26 and so 7.2.
    const float lat0 = std::floor((lat + 90) / 7.2f) * 7.2f - 90;
    const float lon0 = std::floor((lon + 180) / 7.2f) * 7.2f - 180;
    const engine::Vec3 a = ContinentMesh::GetSurfacePoint(lat0, lon0, 6);
    const engine::Vec3 facet = glm::cross(ContinentMesh::GetSurfacePoint(lat0, lon0 + 7.2f, 6) - a,
        ContinentMesh::GetSurfacePoint(lat0 + 7.2f, lon0, 6) - a);
    // The point n * r lies in the facet's plane when r * dot(n, facet) equals dot(a, facet). The
    // length and sign of the normal cancel out, so it needs no normalizing.
    return glm::dot(a, facet) / glm::dot(n, facet);
}

// The shipped globe as the game loads it.
class GlobeLand : public TestRuntime {
protected:
    GlobeLand()
    {
        RegisterGameComponents();
        StartShippedGame(Runtime().Scenes());
        for (int frame = 0; frame < 600 && !Loader::isReady; ++frame)
            Step();
    }
    ~GlobeLand() override
    {
        runtime.reset();
        ResetGameStatics();
        // The bake's shapes and the mesh helper keep static state of their own, which
        // ResetGameStatics is not relied on to clear.
        Shape::Reset();
        SimpleMesh::Reset();
    }
};

TEST_F(GlobeLand, OneLandObjectPerRegionInRegionOrderFacingOutwards)
{
    ASSERT_NE(Globe::instance, nullptr);
    const auto& lands = Globe::instance->listEarthMesh;
    ASSERT_EQ(lands.size(), size_t(Region::Count));
    // The list index doubles as the region index, so a land object out of order fails here by its
    // name.
    for (int k = 0; k < Region::Count; ++k) {
        const engine::SceneObject& object = lands[size_t(k)]->Object();
        EXPECT_EQ(object.Name(), Region::Names[k]);
        const auto* renderer = object.GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->SharedMesh()) << object.Name();
        const engine::Mesh& mesh = *renderer->SharedMesh();
        EXPECT_GT(mesh.VertexCount(), 0u) << object.Name();
        EXPECT_LT(mesh.VertexCount(), engine::Mesh::MaxVertices) << object.Name(); // at the cap: cut
        const SimpleMesh land(mesh, -1);
        int flat = 0, inwards = 0;
        for (size_t t = 0; t < land.triangles.size(); ++t) {
            const engine::Vec3 n = land.GetTriangleNormal(int(t));
            const auto& tri = land.triangles[t];
            // The sum of the corners is three times the centroid, which is enough because only the
            // sign of the dot product is used. The globe's centre is taken as the origin.
            const engine::Vec3 centre = land.vertices[size_t(tri.idx0)].pos + land.vertices[size_t(tri.idx1)].pos +
                land.vertices[size_t(tri.idx2)].pos;
            flat += glm::length(n) <= 0;
            // A triangle without area has a zero normal and so counts here as well as under flat.
            inwards += glm::dot(n, centre) <= 0;
        }
        EXPECT_EQ(flat, 0) << object.Name();
        EXPECT_EQ(inwards, 0) << object.Name();
    }
}

TEST_F(GlobeLand, InlandLookUpsGiveLandAboveTheSeaAndTheirRegion)
{
    const struct {
        Region::Index region;
        float lat, lon;
    } inland[] = {
        {Region::NORTH_AFRICA, 25, 10}, {Region::ANTARCTICA, -85, 0}, {Region::RUSSIA, 60, 90},
        {Region::AUSTRALIA, -25, 135}, {Region::CENTRAL_AMERICA, 20, -100}, {Region::EUROPE, 48, 10},
        {Region::MIDDLE_EAST, 25, 45}, {Region::USA, 40, -100}, {Region::ANDES, -10, -75},
        {Region::ARCTIC, 75, -40}, {Region::SOUTH_EAST_ASIA, 15, 102}, {Region::SOUTH_AFRICA, -22, 22},
        {Region::CANADA, 60, -110}, {Region::AMAZONAS, -10, -55}, {Region::PATAGONIA, -40, -68},
        {Region::WEST_AFRICA, 0, 25}, {Region::EAST_AFRICA, 0, 37}, {Region::SOUTH_ASIA, 22, 78},
        {Region::EAST_ASIA, 35, 105}, {Region::MADAGASCAR, -20, 46.5f}, {Region::CARIBBEAN, 22, -79.5f},
        {Region::NEW_ZEALAND, -44, 170.5f}, {Region::ALASKA, 65, -150}, {Region::HAWAII, 19.6f, -155.5f},
        {Region::GALAPAGOS, -0.6f, -91.1f},
    };
    for (const auto& p : inland) {
        const GeoPos at(p.lat, p.lon);
        const engine::Vec3 land = Globe::GetSurfacePos(at);
        // Compared with the sea's flat facet in that direction rather than one fixed radius, as
        // the flat quads do not keep a constant distance from the centre.
        EXPECT_GT(glm::length(land), SeaRadius(glm::normalize(land))) << Region::Names[p.region];
        const Region* found = Globe::FindContinentAtSurfacePos(at);
        ASSERT_NE(found, nullptr) << Region::Names[p.region];
        EXPECT_EQ(found->Object().Name(), Region::Names[p.region]);
    }
}

// The bake writes the altitudes into the cities sheet: a spot at the sea's radius hid inside the land.
TEST_F(GlobeLand, EveryCityStandsAboveTheLandUnderIt)
{
    // An empty list would let the loop below pass without checking a city.
    ASSERT_FALSE(CityController::listCities.empty());
    int inland = 0;
    for (const City* city : CityController::listCities) {
        if (!Globe::FindContinentAtSurfacePos(city->geopos))
            continue; // at sea on this coarse map, the spot stands at the sea's radius
        const float land = glm::length(Globe::GetSurfacePos(city->geopos));
        EXPECT_GE(glm::length(city->geopos.GetEuclidianPos()), land + 0.005f) << city->Object().Name();
        inland += city->geopos.altitude > 0.02f;
    }
    // Also guards the loop above, which skips cities without land: if the look-up found none,
    // nothing would be compared and this count would stay 0.
    EXPECT_GT(inland, 100); // most cities stand on land lifted above the sea
}

TEST(GlobeBakeTable, CoversEveryPartOfTheMapFiles)
{
    std::vector<GlobeBake::Entry> entries;
    ASSERT_TRUE(GlobeBake::ReadTable(std::filesystem::path(GLOBETRAIL_TOOLS_CONTENT_DIR) / "globe/regions.csv", entries));
    EXPECT_TRUE(GlobeBake::CheckCoverage(entries));
    EXPECT_EQ(std::ranges::count_if(entries, [](const auto& e) { return e.file == "naturalearth/naturalearth_lowres"; }),
        288);
    // There is no fixture here to clear the shapes after the test.
    Shape::Reset();
}

TEST_F(GlobeLand, RebakingOneRegionReproducesItsMesh)
{
    auto& object = engine::SceneObject::Create("Bake");
    auto& bake = object.AddComponent<GlobeBake>();
    // The full list of regions is given even though only one is baked, in the same order as the
    // region indices.
    for (const std::string_view name : Region::Names)
        bake.regions.emplace_back(name);
    bake.only = "Galapagos";
    ASSERT_TRUE(bake.Bake());
    const auto& baked = bake.Meshes().at("meshes/globe/Galapagos.bytes");
    const auto shipped = engine::Mesh::Load("meshes/globe/Galapagos");
    ASSERT_TRUE(baked && shipped);
    // The comparison is exact, without a tolerance, so the bake has to be deterministic, and a
    // change to its output calls for baking the shipped meshes again.
    EXPECT_EQ(baked->Positions(), shipped->Positions());
    EXPECT_EQ(baked->AllTriangles(), shipped->AllTriangles());
    EXPECT_EQ(baked->Uvs(), shipped->Uvs());
}

} // namespace
