/*
 * Cuts decal strips out of patches of land on a test globe and checks the mesh vertex by vertex:
 * which land it covers, how high it lies and how its texture coordinates run. A cut comes either
 * from a direct call of UpdateDecalMesh or from a frame that notices a moved node or new end
 * texts. The cutting tests lay their land first, then add a decal and step the runtime. The last
 * two cover a missing globe and the manager that switches decals on and off.
 */
#include "globe/DecalManager.h"
#include "globe/EarthDecal.h"

#include "LandFixture.h"
#include "TestRuntime.h"

#include "engine/render/Texture.h"

#include <cmath>

using namespace game;
using engine::Vec3;

namespace {

class EarthDecalTest : public TestRuntime {
protected:
    EarthDecalTest() : globe(land::MakeGlobe(Runtime())) {}
    ~EarthDecalTest() override
    {
        EarthDecal::Reset();
        DecalManager::Reset();
        Globe::Reset();
        GeoPos::Reset();
        SimpleMesh::Reset();
    }

    EarthDecal& AddDecal(const char* name, float width = 1, engine::SceneObject* parent = nullptr)
    {
        auto& object = engine::SceneObject::Create(name, parent ? &parent->GetNode() : nullptr);
        // The renderer and its material are in place before the decal is added. Each decal gets a
        // material of its own, so a picture set on one does not show on another.
        object.AddComponent<engine::MeshRenderer>().SetSharedMaterial(std::make_shared<engine::Material>());
        auto& decal = object.AddComponent<EarthDecal>();
        decal.width = width;
        return decal;
    }

    static GeoPos At(Vec3 p) { return GeoPos(p); }

    engine::SceneObject& globe;
};

TEST_F(EarthDecalTest, AStripAcrossACoastKeepsTheLandCutAtTheFourPlanes)
{
    // Land from longitude 0 to 10 on the equator, sea east of it; the strip runs from 5 to 15 east.
    land::AddLand(globe, "West Africa", land::Patch(-5, 5, 0, 10, 6.02f, 8));
    auto& decal = AddDecal("Decal", 1.0f);
    decal.height = 0;
    Step();
    decal.UpdateDecalMesh(GeoPos(0, 5), GeoPos(0, 15), true);

    const auto& mesh = decal.DecalMesh();
    ASSERT_TRUE(mesh);
    ASSERT_GT(mesh->AllTriangles().size(), 0u);
    int onSides = 0;
    for (size_t i = 0; i < mesh->VertexCount(); ++i) {
        const Vec3 p = mesh->Positions()[i];
        const engine::Vec2 uv = mesh->Uvs()[i];
        const GeoPos g(p);
        EXPECT_GE(g.longitude, 5 - 1e-3f);
        EXPECT_LE(g.longitude, 10 + 1e-3f) << "only land";
        // Side planes parallel to the equator's plane at half the width: y is the offset here.
        EXPECT_LE(std::abs(p.y), 0.5f + 1e-4f);
        // The north edge, y = 0.5, has u = 0 and the south edge, y = -0.5, has u = 1.
        EXPECT_NEAR(uv.x, 0.5f - p.y, 1e-4f) << "u runs across the strip";
        if (std::abs(std::abs(p.y) - 0.5f) < 1e-4f) {
            ++onSides;
            EXPECT_TRUE(std::abs(uv.x) < 1e-4f || std::abs(uv.x - 1) < 1e-4f);
        }
        EXPECT_GE(uv.y, -0.01f) << "the end plane is radial, v runs along the chord";
        // v is 0 at longitude 5 and would be 1 at 15. The land ends at 10, the middle by symmetry,
        // so v stops at 0.5 plus a little tolerance.
        EXPECT_LE(uv.y, 0.51f) << "the coast lies halfway along the chord";
        EXPECT_EQ(mesh->Colors()[i], (engine::Rgba {1, 1, 1, 1}));
    }
    EXPECT_GT(onSides, 0);
    // The strip lies on the land, not on the sea sphere.
    EXPECT_NEAR(glm::length(mesh->Positions()[0]), 6.02f, 2e-3f);
}

TEST_F(EarthDecalTest, ALongStripHasGapsOverTheSea)
{
    land::AddLand(globe, "West", land::Patch(-5, 5, 0, 4, 6.02f));
    land::AddLand(globe, "East", land::Patch(-5, 5, 6, 10, 6.02f));
    auto& decal = AddDecal("Decal");
    Step();
    decal.UpdateDecalMesh(GeoPos(0, 1), GeoPos(0, 9), true);
    const auto& mesh = decal.DecalMesh();
    ASSERT_GT(mesh->VertexCount(), 0u);
    bool west = false, east = false;
    for (const Vec3& p : mesh->Positions()) {
        const float lon = At(p).longitude;
        // Vertices on the two shores, at 4 and 6, are allowed; only the open gap between them must
        // be empty.
        EXPECT_FALSE(lon > 4 + 1e-3f && lon < 6 - 1e-3f) << "no strip over the sea at " << lon;
        west = west || lon < 4;
        east = east || lon > 6;
        // The land's 6.02 plus 0.1, the height a decal has when the test sets none.
        EXPECT_NEAR(glm::length(p), 6.12f, 2e-3f) << "lifted by the height";
    }
    EXPECT_TRUE(west && east);
}

TEST_F(EarthDecalTest, MovingTheNodePlacesAndCutsIt)
{
    land::AddLand(globe, "Europe", land::Patch(30, 60, -10, 30, 6.02f, 8));
    auto& decal = AddDecal("Decal");
    decal.length = 2;
    Step(2);
    EXPECT_FALSE(decal.DecalMesh()) << "nothing changed, nothing cut";

    engine::Node& node = decal.GetNode();
    // The next frame replaces both this altitude and these angles: the node ends at 6.1, the
    // sphere's 6 plus the default height of 0.1, with its forward axis towards the centre.
    node.SetPosition(GeoPos(45, 10, 4).GetEuclidianPos());
    node.SetEulerAngles(Vec3(10, 20, 30));
    Step();
    const Vec3 up = glm::normalize(node.Position());
    EXPECT_NEAR(glm::length(node.Position()), 6.1f, 1e-4f);
    EXPECT_GT(glm::dot(node.Forward(), -up), 0.9999f);
    ASSERT_TRUE(decal.DecalMesh());
    EXPECT_GT(decal.DecalMesh()->VertexCount(), 0u);
    // The ends are length apart along the node's y axis, written in whole degrees.
    const GeoPos a(decal.GPS1), b(decal.GPS2);
    EXPECT_EQ(a.lattitude, std::round(a.lattitude));
    EXPECT_EQ(b.longitude, std::round(b.longitude));
    // Rounding shifts an end by up to half a degree in latitude and in longitude, about 0.05 each
    // on a sphere of radius 6. Both ends together can change the distance by roughly 0.13, well
    // inside 0.25. Altitude is left out of the positions compared.
    EXPECT_NEAR(glm::distance(GeoPos(a.lattitude, a.longitude).GetEuclidianPos(),
                    GeoPos(b.lattitude, b.longitude).GetEuclidianPos()),
        2, 0.25f);
    EXPECT_NE(decal.GPS1.find("N"), std::string::npos);

    // Only a new picture: the material gets it, the mesh is not cut again.
    const auto version = decal.DecalMesh()->Version();
    decal.tex = std::make_shared<engine::Texture>(2, 2);
    Step();
    EXPECT_EQ(decal.GetComponent<engine::MeshRenderer>()->SharedMaterial()->GetTexture("_DecalTexture"), decal.tex);
    EXPECT_EQ(decal.DecalMesh()->Version(), version);
}

TEST_F(EarthDecalTest, NewEndTextsCutOnceAndEmptyOnesAreIgnored)
{
    land::AddLand(globe, "Europe", land::Patch(30, 60, -10, 30, 6.02f, 8));
    // 0.1 wide: about half a degree either side of the path.
    auto& first = AddDecal("First", 0.1f);
    auto& second = AddDecal("Second", 0.1f);
    Step();
    first.GPS1 = "40 0";
    first.GPS2 = "40 10";
    second.GPS1 = "50 0";
    second.GPS2 = "";
    Step();
    ASSERT_TRUE(first.DecalMesh());
    EXPECT_FALSE(second.DecalMesh()) << "an empty end is ignored";
    second.GPS2 = "50 20";
    Step();
    ASSERT_TRUE(second.DecalMesh());
    EXPECT_NE(first.DecalMesh(), second.DecalMesh());
    for (const Vec3& p : first.DecalMesh()->Positions())
        EXPECT_NEAR(At(p).lattitude, 40, 1.5f);
    // The path's middle, at longitude 10, has tan(latitude) = tan 50 / cos 10, which is about 50.4
    // degrees. With half a degree for the strip's half width, that stays within 1.5.
    for (const Vec3& p : second.DecalMesh()->Positions())
        EXPECT_NEAR(At(p).lattitude, 50, 1.5f) << "the great circle bulges north";
    const auto version = first.DecalMesh()->Version();
    Step();
    EXPECT_EQ(first.DecalMesh()->Version(), version) << "cut once per change";

    // A strip without length has no direction to run in. The renderer's mesh is emptied, so the
    // earlier strip does not stay on show.
    first.UpdateDecalMesh(GeoPos(45, 5), GeoPos(45, 5), true);
    EXPECT_EQ(first.GetComponent<engine::MeshRenderer>()->SharedMesh()->VertexCount(), 0u) << "ends coincide";
}

TEST_F(EarthDecalTest, WithoutAGlobeNothingIsCut)
{
    engine::SceneObject::Destroy(globe);
    // The flush carries out the removal here, without a frame. From now on the fixture's globe
    // reference must not be used.
    Runtime().FlushRemovals();
    auto& decal = AddDecal("Decal");
    const auto kept = std::make_shared<engine::Mesh>("kept");
    // This mesh is a marker: a cut that finds no earth has to leave the renderer with what it had.
    decal.GetComponent<engine::MeshRenderer>()->SetSharedMesh(kept);
    decal.UpdateDecalMesh(GeoPos(40, 0), GeoPos(40, 10), true);
    EXPECT_EQ(decal.GetComponent<engine::MeshRenderer>()->SharedMesh(), kept);
    EXPECT_EQ(EarthDecal::meshEarth, nullptr);
}

TEST_F(EarthDecalTest, TheManagerShowsAndHidesItsActiveDecals)
{
    DecalManager::EnableDecals(false); // no manager yet: nothing happens
    auto& managerObject = engine::SceneObject::Create("Decals");
    auto& shown = AddDecal("Shown", 1, &managerObject);
    auto& hidden = AddDecal("Hidden", 1, &managerObject);
    // Switched off before the manager gathers its decals, so the list has 1 entry, not 2, and
    // EnableDecals(true) does not wake this one.
    hidden.Object().SetActive(false);
    managerObject.AddComponent<DecalManager>();
    Step();
    ASSERT_EQ(DecalManager::instance->decals.size(), 1u);
    DecalManager::EnableDecals(false);
    EXPECT_FALSE(shown.Object().ActiveSelf());
    DecalManager::EnableDecals(true);
    EXPECT_TRUE(shown.Object().ActiveSelf());
    EXPECT_FALSE(hidden.Object().ActiveSelf());
}

} // namespace
