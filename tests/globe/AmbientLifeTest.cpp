#include "globe/CameraController.h"
#include "globe/Cessna.h"
#include "globe/GlobeComponents.h"
#include "globe/SeaAnimals.h"

#include "TestRuntime.h"

#include "world/GeoPos.h"

#include "core/CoreHooks.h"
#include "core/Menu.h"

#include "engine/animation/Animation.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace game;
using engine::Vec3;

namespace {

class AmbientLifeTest : public TestRuntime {
protected:
    AmbientLifeTest()
    {
        Menu::Reset();
        CameraController::Reset();
        RegisterGlobeComponents();
    }
    ~AmbientLifeTest() override
    {
        runtime.reset();
        Menu::Reset();
        CameraController::Reset();
        CoreHooks::Reset();
    }

    SeaAnimals& MakeSeaAnimals(const char* animal = "templates/life/SeaAnimal", const char* splash = "templates/life/WaterSplash")
    {
        auto& object = engine::SceneObject::Create("SeaAnimals");
        auto& spot = engine::SceneObject::Create("Spot", &object.GetNode());
        spot.GetNode().SetPosition(Vec3(0, 0, -6));
        spot.GetNode().SetEulerAngles(Vec3(-90, 0, 0));
        auto& sea = object.AddComponent<SeaAnimals>();
        sea.spawnPoints = {engine::Handle<engine::SceneObject>(&spot)};
        sea.animalObject = animal;
        sea.waterSplash = splash;
        return sea;
    }

    static std::vector<std::string> Clones(const SeaAnimals& sea)
    {
        std::vector<std::string> names;
        for (const engine::Node* child : sea.GetNode().Children())
            if (child->Name() != "Spot" && child->Object().ActiveSelf() && !child->Object().PendingRemoval())
                names.push_back(child->Name());
        return names;
    }
};

TEST_F(AmbientLifeTest, AnAnimalLeapsEverySpawnRateWithASecondSplashFourSecondsLater)
{
    auto& sea = MakeSeaAnimals();
    Step(9, 1.0f);
    EXPECT_TRUE(Clones(sea).empty());
    Step(1, 1.0f);
    EXPECT_EQ(Clones(sea), (std::vector<std::string> {"SeaAnimal", "WaterSplash"}));
    const engine::Node& spot = sea.spawnPoints[0]->GetNode();
    const engine::Node& animal = sea.GetNode().Child(1);
    EXPECT_TRUE(engine::math::Equal(animal.Position(), spot.Position()));
    EXPECT_LT(engine::math::Angle(animal.Rotation(), spot.Rotation()), 0.01f);
    Step(3, 1.0f);
    EXPECT_EQ(Clones(sea).size(), 2u);
    Step(1, 1.0f);
    ASSERT_EQ(Clones(sea).size(), 3u);
    const engine::Node& second = sea.GetNode().Child(3);
    EXPECT_TRUE(engine::math::Equal(
        second.Position(), spot.Position() + spot.Forward() * 0.5f - spot.Right() * 0.2f));
    Step(6, 1.0f);
    const auto clones = Clones(sea);
    EXPECT_EQ(std::count(clones.begin(), clones.end(), "SeaAnimal"), 2) << "the next leap 10 s after the first";
}

TEST_F(AmbientLifeTest, AnHourOfSeaAnimalsReusesAFewClonesThatLeapAsFreshOnes)
{
    auto& sea = MakeSeaAnimals();
    std::set<std::pair<uint32_t, uint32_t>> made;
    int leaps = 0;
    for (int second = 0; second < 3600; ++second) {
        Step(60);
        for (const engine::Node* child : sea.GetNode().Children()) {
            const engine::SceneObject& clone = child->Object();
            if (clone.Name() == "Spot")
                continue;
            made.emplace(clone.Id().index, clone.Id().generation);
            const auto* anim = clone.GetComponent<engine::Animation>();
            if (clone.Name() != "SeaAnimal" || !clone.ActiveSelf() || !anim->IsPlaying("leap") || anim->Time("leap") > 1.01f)
                continue;
            ++leaps;
            EXPECT_TRUE(engine::math::Equal(clone.GetNode().Position(), sea.spawnPoints[0]->GetNode().Position()));
        }
    }
    EXPECT_NEAR(leaps, 360, 1) << "one every 10 s, each seen in the second after it starts";
    EXPECT_LE(made.size(), 6u) << "the clones go back to their pools";
    EXPECT_EQ(sea.GetNode().ChildCount(), made.size() + 1);
}

TEST_F(AmbientLifeTest, ThePlaneHumsAfterASecondWhileItsSourceIsOn)
{
    auto& plane = engine::SceneObject::Create("Sesna");
    auto& source = plane.AddComponent<engine::SoundSource>();
    source.SetEnabled(false);
    auto& cessna = plane.AddComponent<Cessna>();
    Step(90);
    EXPECT_FALSE(cessna.soundStarted) << "a disabled source stays silent";
    source.SetEnabled(true);
    Step();
    EXPECT_TRUE(cessna.soundStarted);
}

TEST_F(AmbientLifeTest, InTheHelicopterViewOnlyTheSesnaCarriesTheCamera)
{
    auto& menu = engine::SceneObject::Create("Menu");
    menu.SetActive(false);
    Menu::instance = &menu.AddComponent<Menu>();
    auto& rig = engine::SceneObject::Create("Rig");
    rig.SetActive(false);
    CameraController::instance = &rig.AddComponent<CameraController>();

    struct Case {
        const char* name;
        Menu::State state;
        bool carries;
    };
    const Case cases[] = {
        {"Sesna_Red", Menu::State::HelicopterMode, true},
        {"Plane", Menu::State::HelicopterMode, false},
        {"Sesna", Menu::State::Overview_Travel, false},
    };
    for (const Case& c : cases) {
        CameraController& camera = *CameraController::instance;
        camera.cameraGeoPos = GeoPos(0, 0, 11);
        camera.cameraTilt = {0, -48};
        camera.cameraBearing = 0;
        Menu::SetState(c.state);
        auto& plane = engine::SceneObject::Create(c.name);
        plane.GetNode().SetPosition(GeoPos(20, 30, 1).GetWorldPos());
        // Flying north, level with the surface.
        plane.GetNode().SetRotation(GeoPos(20, 30).GetOrientationXZ());
        plane.AddComponent<Cessna>();
        Step();
        if (c.carries) {
            EXPECT_NEAR(camera.cameraGeoPos.lattitude, 20, 1e-3f) << c.name;
            EXPECT_NEAR(camera.cameraGeoPos.longitude, 30, 1e-3f) << c.name;
            EXPECT_EQ(camera.cameraGeoPos.altitude, 1.5f) << c.name;
            EXPECT_EQ(camera.cameraTilt.y, -60) << c.name;
            EXPECT_NEAR(camera.cameraBearing, GeoPos(20, 30).GetBearingFromDir(plane.GetNode().Forward()), 1e-4f);
        } else {
            EXPECT_EQ(camera.cameraGeoPos, GeoPos(0, 0, 11)) << c.name;
            EXPECT_EQ(camera.cameraTilt.y, -48) << c.name;
        }
        engine::SceneObject::Destroy(plane);
        Step();
    }
}

} // namespace
