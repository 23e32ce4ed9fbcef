/*
 * This test draws a small hand-built UI through the SDL backend and compares two pixels of the
 * result. An overlay canvas covers the left half of the screen with a blended picture, and a plain
 * green page lies behind it. The fixture installs the engine systems afresh, and the backend saves
 * a screenshot on the last of three frames. The pixels thus show both the drawing order and the
 * blend.
 */
#include "TestRuntime.h"

#include "engine/EngineSystems.h"
#include "engine/platform/Device.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasImage.h"
#include "engine/ui/CanvasRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace engine;

namespace {

std::shared_ptr<Texture> Plain(Rgba8 colour) { return std::make_shared<Texture>(4, 4, colour); }

// Alpha is ignored, and each colour channel may be off by 3 to allow for rounding.
bool Near(Rgba8 a, Rgba8 b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; }

class CanvasWindow : public TestRuntime {
protected:
    CanvasWindow()
    {
        // The last argument keeps a driver already set in the environment, so the test can also be
        // run in a visible window.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        EngineSystems::Reset();
        EngineSystems::Install();
    }
    ~CanvasWindow() override
    {
        // The backend goes first, while the systems and the UI root it draws from still exist.
        backend.reset();
        UiRoot::Reset();
        EngineSystems::Reset();
        ComponentRegistry::Reset();
        Device::Reset();
    }

    std::unique_ptr<SdlBackend> backend;
};

} // namespace

TEST_F(CanvasWindow, AnOverlayCanvasDrawsOverDeeperWidgetsAndBlendsItsStillIntoTheVideo)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_WINDOW_SCREENSHOT).parent_path() / "window_canvas.png";
    // A picture left by an earlier run would otherwise be read if this run saved none.
    std::filesystem::remove(shot);
    constexpr int Frames = 3;
    backend = std::make_unique<SdlBackend>(shot, Frames);
    ASSERT_TRUE(backend->Open());

    // Made first, the overlay still draws last: the page's green backdrop is deep and shown after it.
    SceneObject& overlay = SceneObject::Create("Overlay");
    overlay.AddComponent<UiRoot>().SetOverlay(true);
    SceneObject& canvasObject = SceneObject::Create("Canvas", &overlay.GetNode());
    canvasObject.AddComponent<Widget>();
    canvasObject.AddComponent<Canvas>();
    SceneObject& page = SceneObject::Create("Page");
    page.AddComponent<UiRoot>();
    SceneObject& backdrop = SceneObject::Create("Backdrop", &page.GetNode());
    auto& green = backdrop.AddComponent<UiTexture>();
    green.SetTexture(Plain({0, 255, 0, 255}));
    // Larger than the screen, so the green shows wherever the overlay leaves it uncovered.
    green.SetSize({4000, 4000});
    green.SetDepth(999);

    // The left half of the screen, a still in red blended halfway into a blue video picture.
    SceneObject& slot = SceneObject::Create("Slot", &canvasObject.GetNode());
    auto& picture = slot.AddComponent<CanvasImage>();
    auto& rect = slot.AddComponent<CanvasRect>();
    // Anchors are fractions of the parent: half the width and the full height. With both offsets
    // at zero the picture fills exactly that area.
    rect.SetAnchors({0, 0}, {0.5f, 1});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    auto material = std::make_shared<Material>("UI/VideoBlend");
    material->SetTexture("_Preview", Plain({255, 0, 0, 255}));
    material->SetFloat("_Blend", 0.5f);
    picture.SetMaterial(material);
    picture.SetTexture(Plain({0, 0, 255, 255}));

    // The loop has to run as many frames as the backend was told, since the screenshot belongs to
    // the last one.
    for (int frame = 0; frame < Frames; ++frame) {
        runtime->Step(FrameStep);
        backend->Present(*runtime);
    }
    const auto bytes = FileSystem::ReadAllBytes(shot);
    ASSERT_TRUE(bytes);
    const auto image = Image::Decode(*bytes, "screenshot");
    ASSERT_TRUE(image);
    // Halfway between red and blue, each of the two channels is 255 * 0.5, about 128. The two
    // points are the middles of the left and right halves.
    EXPECT_TRUE(Near(image->At(320, 360), {128, 0, 128, 255}));
    EXPECT_TRUE(Near(image->At(960, 360), {0, 255, 0, 255}));
}
