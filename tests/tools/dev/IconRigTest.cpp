/*
 * Steps the icon capture rig through frames in a small scene of its own and checks what it leaves
 * behind: PNG files, log lines, the rig's position and the quit request. The fixture builds
 * models, rig and camera with the rig switched off; Spawn adds the spawn locations and switches it
 * on, and the frames stepped afterwards do the capturing. The content root and the write
 * permission are static settings, so the constructor sets both before any frame runs.
 */
#include "TestRuntime.h"

#include "tools/dev/DumpTexture.h"
#include "tools/dev/IconCaptureRun.h"
#include "tools/dev/MoveRigCam.h"

#include "globe/RenderStaticObjects.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/ContentWriter.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A capture scene in a content folder of the test's own: three models in capture order, and the rig
// with its camera drawing into an 8 x 8 target, one unit before the first model.
class IconRigTest : public TestRuntime {
protected:
    IconRigTest()
    {
        content = engine::FileSystem::DataFolder() / "content";
        std::filesystem::create_directories(content);
        engine::Resources::SetContentRoot(content);
        // Without this permission the icons are refused with an error, which one test below brings
        // about on purpose.
        engine::ContentWriter::Allow(true);
        // The list order decides which name each picture gets, so the names here must stay in the
        // order the tests expect.
        auto& list = engine::SceneObject::Create("Models").AddComponent<game::RenderStaticObjects>();
        for (const char* name : {"Kettle", "Compass", "Map Scroll"})
            list.staticObjectsInScene.emplace_back(&engine::SceneObject::Create(name, &list.Object().GetNode()));
        auto& rigObject = engine::SceneObject::Create("Rig");
        // Switched off while the scene is put together, so the rig does not start before its spawn
        // locations are filled in.
        rigObject.SetActive(false);
        rig = &rigObject.AddComponent<game::MoveRigCam>();
        auto& cameraObject = engine::SceneObject::Create("Camera", &rigObject.GetNode());
        auto& camera = cameraObject.AddComponent<engine::Camera>();
        camera.SetClearFlags(engine::Camera::ClearFlags::SolidColor);
        camera.SetBackgroundColor({0, 1, 0, 1});
        // The size of this target is the size of the written pictures; the decoded Compass icon is
        // checked against it.
        camera.SetTargetTexture(std::make_shared<engine::RenderTexture>(8, 8));
        cameraObject.AddComponent<game::DumpTexture>();
    }

    // Adds count spawn locations, one picture being asked for by each, then starts the rig. The
    // locations must be in place before the activation.
    void Spawn(int count)
    {
        for (int n = 0; n < count; ++n)
            rig->spawnLocations.emplace_back(&engine::SceneObject::Create("Spawn", &rig->Object().GetNode()));
        rig->Object().SetActive(true);
    }

    bool Icon(const std::string& name) const
    {
        return std::filesystem::exists(content / "items/icons" / (name + ".png"));
    }

    std::filesystem::path content;
    game::MoveRigCam* rig = nullptr;
};

TEST_F(IconRigTest, OneIconPerSpawnLocationNamedInListOrderTheFirstAfterTwoPointTwoSeconds)
{
    Spawn(3);
    const engine::Log::Capture log;
    float firstAt = -1;
    // One frame at a time, so the moment the first file appears can be read from the clock;
    // firstAt stays at -1 until then.
    for (int frame = 0; frame < 240; ++frame) {
        Step();
        if (firstAt < 0 && Icon("Kettle"))
            firstAt = engine::Time::time;
    }
    // Each wait ends on a frame, and the picture is read once the frame after the step has drawn.
    EXPECT_GE(firstAt, 2.2f);
    // Four frames of slack cover the waits that end on a frame and the later read of the picture.
    EXPECT_LE(firstAt, 2.2f + 4 * FrameStep);
    for (const char* name : {"Kettle", "Compass", "Map Scroll"})
        EXPECT_TRUE(Icon(name)) << name;
    // One unit per picture from x = 0: three pictures leave the rig at 3.
    EXPECT_NEAR(rig->Object().GetNode().Position().x, 3, 1e-5f);
    EXPECT_TRUE(log.Contains("Done rendering screenshots."));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);

    const auto png = engine::FileSystem::ReadAllBytes(content / "items/icons/Compass.png");
    ASSERT_TRUE(png);
    const auto picture = engine::Image::Decode(*png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 8);
    EXPECT_EQ(picture->Height(), 8);
}

TEST_F(IconRigTest, MoreSpawnLocationsThanModelsStopAtTheLastModelWithAWarning)
{
    Spawn(5);
    const engine::Log::Capture log;
    Step(240);
    EXPECT_TRUE(Icon("Map Scroll"));
    // Counts the directory entries, so an extra file under an unexpected name would fail here too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(content / "items/icons"), {}), 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "5 spawn locations but only 3 models"));
    EXPECT_NEAR(rig->Object().GetNode().Position().x, 3, 1e-5f) << "no step past the last model";
}

TEST_F(IconRigTest, OutsideADeveloperRunNothingIsWritten)
{
    // Takes back the permission the constructor gave, before the rig starts.
    engine::ContentWriter::Allow(false);
    Spawn(1);
    const engine::Log::Capture log;
    Step(240);
    EXPECT_FALSE(Icon("Kettle"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "written only in developer runs"));
}

TEST_F(IconRigTest, TheKeysMAndNNudgeTheRig)
{
    // Activated without Spawn, so there is nothing to capture and the keys alone move the rig.
    rig->Object().SetActive(true);
    engine::Input::FeedKey(engine::Key::M, true);
    Step();
    // The release gets a frame of its own, so that the next press counts as a new one.
    engine::Input::FeedKey(engine::Key::M, false);
    Step();
    EXPECT_NEAR(rig->Object().GetNode().Position().x, 1, 1e-5f);
    // Two presses of N take the rig from 1 to -1, one unit each.
    for (int n = 0; n < 2; ++n) {
        engine::Input::FeedKey(engine::Key::N, true);
        Step();
        engine::Input::FeedKey(engine::Key::N, false);
        Step();
    }
    EXPECT_NEAR(rig->Object().GetNode().Position().x, -1, 1e-5f);
}

// The capture run ends the program once the rig is done.
TEST_F(IconRigTest, TheCaptureRunQuitsOnceTheRigIsDone)
{
    Spawn(2);
    engine::SceneObject::Create("Run").AddComponent<game::IconCaptureRun>();
    const engine::Log::Capture log;
    // Sixty frames are too few for two pictures, so a quit request here would mean the run did not
    // wait for the rig.
    Step(60);
    EXPECT_FALSE(engine::Device::QuitRequested());
    Step(180);
    EXPECT_TRUE(engine::Device::QuitRequested());
    EXPECT_TRUE(Icon("Compass"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A capture scene without a rig ends the run at once, with an error, so the tool fails.
TEST_F(IconRigTest, TheCaptureRunWithoutARigQuitsWithAnError)
{
    // Removed before the run object is created, so the run finds no rig when it starts.
    engine::SceneObject::Destroy(rig->Object());
    engine::SceneObject::Create("Run").AddComponent<game::IconCaptureRun>();
    const engine::Log::Capture log;
    Step(2);
    EXPECT_TRUE(engine::Device::QuitRequested());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no icon rig"));
}

} // namespace
