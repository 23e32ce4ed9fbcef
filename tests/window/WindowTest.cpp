#include "TestRuntime.h"

#include "engine/EngineSystems.h"
#include "engine/demo/DemoScene.h"
#include "engine/demo/DemoShape.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/GlShaderLibrary.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/ui/DebugOverlay.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <imgui.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Screenshots agree with the expected colours to within a couple of steps.
constexpr int Tolerance = 3;

Rgba8 Bytes(float r, float g, float b)
{
    const auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {byte(r), byte(g), byte(b), 255};
}

::testing::AssertionResult Near(Rgba8 actual, Rgba8 expected, int tolerance = Tolerance)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
                                         << int(expected.b) << ")";
}

// A runtime drawn by the window backend under SDL's offscreen driver.
class Window : public TestRuntime {
protected:
    static constexpr int Frames = 5;

    Window()
    {
        // Run by hand too, the test draws offscreen and silently, as under CTest.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        EngineSystems::Reset();
        EngineSystems::Install();
    }
    ~Window() override
    {
        backend.reset();
        EngineSystems::Reset();
        ComponentRegistry::Reset();
        Device::Reset();
    }

    bool Open(std::optional<std::filesystem::path> screenshot = std::nullopt)
    {
        backend = std::make_unique<SdlBackend>(std::move(screenshot), Frames);
        return backend->Open();
    }

    void Run(int frames = Frames)
    {
        for (int i = 0; i < frames; ++i) {
            runtime->Step(FrameStep);
            backend->Present(*runtime);
        }
    }

    // A camera at the origin looking along +z into a small render texture, so pixels read back exactly.
    Camera& TextureCamera()
    {
        auto& camera = SceneObject::Create("Probe").AddComponent<Camera>();
        camera.SetClearFlags(Camera::ClearFlags::SolidColor);
        camera.SetBackgroundColor({0, 0, 0, 1});
        camera.SetTargetTexture(std::make_shared<RenderTexture>(64, 64));
        return camera;
    }

    MeshRenderer& Box(const std::string& name, Vec3 position, Vec3 size, std::shared_ptr<Material> material,
        Rgba colour = {1, 1, 1, 1})
    {
        SceneObject& object = SceneObject::Create(name);
        object.GetNode().SetLocalPosition(position);
        object.GetNode().SetLocalScale(size);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetSharedMesh(DemoShape::MakeBox(colour));
        renderer.SetSharedMaterial(std::move(material));
        return renderer;
    }

    static std::shared_ptr<Material> Coloured(const std::string& shader, Rgba colour, int queue = Material::GeometryQueue)
    {
        auto material = std::make_shared<Material>(shader);
        material->SetColor(colour);
        material->SetRenderQueue(queue);
        return material;
    }

    static Rgba8 Centre(const Camera& camera)
    {
        const auto& pixels = camera.TargetTexture()->Pixels();
        return pixels.At(pixels.Width() / 2, pixels.Height() / 2);
    }

    std::unique_ptr<SdlBackend> backend;
};

// Pixels of a screen rectangle (origin bottom left) matching a test.
template <class Test>
int CountPixels(const Image& image, Vec2 lo, Vec2 hi, Test test)
{
    int count = 0;
    for (int y = int(lo.y); y < int(hi.y); ++y)
        for (int x = int(lo.x); x < int(hi.x); ++x)
            count += test(image.At(x, y)) ? 1 : 0;
    return count;
}

struct ScreenRect {
    Vec2 lo, hi;
};

ScreenRect OnScreen(const Widget& widget)
{
    ScreenRect rect {Vec2(1e9f), Vec2(-1e9f)};
    for (const Vec3& corner : widget.WorldCorners()) {
        const Vec2 p = widget.GetRoot()->WorldToScreen(corner);
        rect.lo = glm::min(rect.lo, p);
        rect.hi = glm::max(rect.hi, p);
    }
    return rect;
}

TEST_F(Window, DemoSceneScreenshotShowsTheLitSphereTheLabelAndTheButton)
{
    const std::filesystem::path shot = GLOBETRAIL_WINDOW_SCREENSHOT;
    std::filesystem::remove(shot);
    ASSERT_TRUE(Open(shot));
    Log::Capture log;
    Scene* scene = DemoScene::Load(Runtime());
    ASSERT_NE(scene, nullptr);
    Run();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    const auto bytes = FileSystem::ReadAllBytes(shot);
    ASSERT_TRUE(bytes);
    const auto image = Image::Decode(*bytes, "screenshot");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), 1280);
    ASSERT_EQ(image->Height(), 720);

    // The sphere faces the camera at the centre: its colour under ambient plus Lambert from the sun.
    const Light& sun = *Light::AllLights().front();
    const float lambert = std::max(0.0f, glm::dot(Vec3(0, 0, -1), -sun.GetNode().Forward()));
    const Rgba base = scene->FindRoot("Globe")->GetComponent<DemoShape>()->Color();
    const Rgba ambient = backend->Renderer()->Ambient();
    const Vec3 light = Vec3(ambient.r, ambient.g, ambient.b) + Vec3(sun.Color().r, sun.Color().g, sun.Color().b) * sun.Intensity() * lambert;
    EXPECT_TRUE(Near(image->At(640, 360), Bytes(base.r * light.x, base.g * light.y, base.b * light.z)));

    // Outside everything, the camera's background.
    const Rgba background = Camera::Main()->BackgroundColor();
    EXPECT_TRUE(Near(image->At(4, 4), Bytes(background.r, background.g, background.b)));

    // The red and the green box are where the camera puts them, in their own colours.
    const auto at = [&](const char* name) {
        const Vec3 p = Camera::Main()->WorldToScreenPoint(scene->FindRoot(name)->GetNode().Position());
        return image->At(int(p.x), int(p.y));
    };
    const Rgba8 red = at("Red Box"), green = at("Green Box");
    EXPECT_GT(red.r, red.g + 60);
    EXPECT_GT(red.r, red.b + 60);
    EXPECT_GT(green.g, green.r + 60);
    EXPECT_GT(green.g, green.b + 60);

    // The title's glyphs: bright ink inside its rectangle, with background between the letters.
    const auto& title = *scene->FindRoot("UI")->GetNode().Find("TITLE")->Object().GetComponent<Label>();
    const ScreenRect titleRect = OnScreen(title);
    const auto bright = [](Rgba8 c) { return c.r > 200 && c.g > 180; };
    const auto dark = [](Rgba8 c) { return c.r < 40 && c.g < 40 && c.b < 60; };
    EXPECT_GT(CountPixels(*image, titleRect.lo, titleRect.hi, bright), 1000);
    EXPECT_GT(CountPixels(*image, titleRect.lo, titleRect.hi, dark), 1000);

    // The button: its tint over the frame's white centre, with its white caption in the middle.
    const Node& button = *scene->FindRoot("UI")->GetNode().Find("BTN_PLAY");
    const auto& frame = *button.Object().GetComponent<Widget>();
    const ScreenRect buttonRect = OnScreen(frame);
    const Rgba tint = frame.FinalColor();
    const Vec2 insideLeft(buttonRect.lo.x + 0.15f * (buttonRect.hi.x - buttonRect.lo.x), (buttonRect.lo.y + buttonRect.hi.y) / 2);
    EXPECT_TRUE(Near(image->At(int(insideLeft.x), int(insideLeft.y)), Bytes(tint.r, tint.g, tint.b)));
    const auto white = [](Rgba8 c) { return c.r > 230 && c.g > 230 && c.b > 230; };
    EXPECT_GT(CountPixels(*image, buttonRect.lo, buttonRect.hi, white), 100);
}

TEST_F(Window, TransparentDrawsAfterTheOpaqueBehindItAndBlends)
{
    ASSERT_TRUE(Open());
    Camera& camera = TextureCamera();
    // Made first, so drawing in scene order would let the opaque wall cover it.
    Box("Glass", {0, 0, 3}, Vec3(1), Coloured("Unlit/Transparent", {0, 0, 1, 0.5f}));
    Box("Wall", {0, 0, 8}, {20, 20, 1}, Coloured("Unlit/Color", {1, 0, 0, 1}));
    Run(2);
    EXPECT_TRUE(Near(Centre(camera), Bytes(0.5f, 0, 0.5f)));
    EXPECT_TRUE(Near(camera.TargetTexture()->Pixels().At(1, 1), Bytes(1, 0, 0)));
}

TEST_F(Window, RenderTextureCameraReadsBackWhatItDrewAndFollowsMeshChanges)
{
    ASSERT_TRUE(Open());
    Camera& camera = TextureCamera();
    camera.SetBackgroundColor({0, 0.25f, 0, 1});
    MeshRenderer& box = Box("Box", {0, 0, 4}, Vec3(1), Coloured("Unlit/Color", {1, 1, 1, 1}), {1, 0.5f, 0, 1});
    Run(1);
    EXPECT_TRUE(Near(Centre(camera), Bytes(1, 0.5f, 0)));
    EXPECT_TRUE(Near(camera.TargetTexture()->Pixels().At(0, 63), Bytes(0, 0.25f, 0)));

    // A new version of the mesh is uploaded again.
    box.SharedMesh()->SetColors(std::vector<Rgba>(box.SharedMesh()->VertexCount(), Rgba {0, 0.5f, 1, 1}));
    Run(1);
    EXPECT_TRUE(Near(Centre(camera), Bytes(0, 0.5f, 1)));
}

TEST_F(Window, ACameraUnderALaterClearOfTheScreenDrawsOnlyWhenAskedToBeReady)
{
    const auto shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_covered.png";
    ASSERT_TRUE(Open());
    auto& scene = SceneObject::Create("Scene").AddComponent<Camera>();
    scene.SetClearFlags(Camera::ClearFlags::SolidColor);
    scene.SetBackgroundColor({1, 0, 0, 1});
    Box("Box", {0, 0, 4}, Vec3(1), Coloured("Unlit/Color", {1, 1, 1, 1}));
    auto& cover = SceneObject::Create("Cover").AddComponent<Camera>();
    cover.SetDepth(10);
    cover.SetCullingMask(0);
    cover.SetClearFlags(Camera::ClearFlags::SolidColor);
    cover.SetBackgroundColor({0, 0, 1, 1});
    const auto at = [&](float across) {
        EXPECT_TRUE(backend->SaveScreenshot(shot));
        const auto bytes = FileSystem::ReadAllBytes(shot);
        const auto image = bytes ? Image::Decode(*bytes, "screenshot") : std::nullopt;
        return image ? image->At(int(float(image->Width()) * across), image->Height() / 2) : Rgba8 {};
    };

    Run(1);
    EXPECT_EQ(backend->Renderer()->LastFrame().drawCalls, 0);
    EXPECT_EQ(backend->Renderer()->CachedMeshCount(), 0u);
    EXPECT_TRUE(Near(at(0.5f), Bytes(0, 0, 1)));

    // Readied, the box is drawn and uploaded, and the picture is still the cover's.
    Camera::ReadyCovered();
    Run(1);
    EXPECT_EQ(backend->Renderer()->LastFrame().drawCalls, 1);
    EXPECT_EQ(backend->Renderer()->CachedMeshCount(), 1u);
    EXPECT_TRUE(Near(at(0.5f), Bytes(0, 0, 1)));

    // Over half the screen the cover hides nothing.
    cover.SetViewport({0, 0, 0.5f, 1});
    Run(1);
    EXPECT_EQ(backend->Renderer()->LastFrame().drawCalls, 1);
    EXPECT_TRUE(Near(at(0.25f), Bytes(0, 0, 1)));
    EXPECT_TRUE(Near(at(0.75f), Bytes(1, 0, 0)));
}

TEST_F(Window, GpuMeshesAreDroppedOnceTheirMeshIsGone)
{
    ASSERT_TRUE(Open());
    TextureCamera();
    MeshRenderer& box = Box("Box", {0, 0, 4}, Vec3(1), Coloured("Unlit/Color", {1, 1, 1, 1}));
    Run(1);
    EXPECT_EQ(backend->Renderer()->CachedMeshCount(), 1u);
    SceneObject::Destroy(box.Object());
    Run(1);
    EXPECT_EQ(backend->Renderer()->CachedMeshCount(), 0u);
}

TEST_F(Window, MaterialPropertiesReachUniformsOfTheSameName)
{
    ASSERT_TRUE(Open());
    ASSERT_TRUE(backend->Renderer()->Shaders().Add({"Test/Tinted"},
        "uniform vec3 _Tint;\nuniform float _Gain;\nvoid main() { fragColor = vec4(_Tint * _Gain, 1.0); }\n", GlBlend::Opaque));
    Camera& camera = TextureCamera();
    auto material = std::make_shared<Material>("Test/Tinted");
    material->SetColor("_Tint", {0.2f, 0.4f, 0.8f, 1});
    material->SetFloat("_Gain", 0.5f);
    Box("Box", {0, 0, 4}, Vec3(1), material);
    Run(1);
    EXPECT_TRUE(Near(Centre(camera), Bytes(0.1f, 0.2f, 0.4f)));

    material->SetFloat("_Gain", 1);
    Run(1);
    EXPECT_TRUE(Near(Centre(camera), Bytes(0.2f, 0.4f, 0.8f)));
}

TEST_F(Window, UnknownShaderDrawsLitVertexColourAndWarnsOnce)
{
    ASSERT_TRUE(Open());
    Camera& camera = TextureCamera();
    Box("A", {0, 0, 4}, Vec3(1), Coloured("No Such Shader", {1, 1, 1, 1}), {0.8f, 0.6f, 0.4f, 1});
    Box("B", {3, 0, 4}, Vec3(1), Coloured("No Such Shader", {1, 1, 1, 1}));
    Log::Capture log;
    Run(3);
    int warnings = 0;
    for (const auto& line : log.Lines())
        warnings += line.level == LogLevel::Warning && line.text.find("No Such Shader") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    // No lights: the face towards the camera shows the vertex colour under the ambient light alone.
    const Rgba ambient = backend->Renderer()->Ambient();
    EXPECT_TRUE(Near(Centre(camera), Bytes(0.8f * ambient.r, 0.6f * ambient.g, 0.4f * ambient.b)));
}

TEST_F(Window, SkinnedMeshDrawsWhereItsBoneHasMovedIt)
{
    ASSERT_TRUE(Open());
    Camera& camera = TextureCamera();
    SceneObject& model = SceneObject::Create("Model");
    model.GetNode().SetLocalPosition({0, 0, 4});
    SceneObject& bone = SceneObject::Create("Bone", &model.GetNode());
    auto& skinned = SceneObject::Create("Body", &model.GetNode()).AddComponent<SkinnedMeshRenderer>();
    auto mesh = DemoShape::MakeBox({1, 0.5f, 0, 1});
    Mesh::BoneWeight whole;
    whole.weight = {1, 0, 0, 0};
    mesh->SetBoneWeights(std::vector<Mesh::BoneWeight>(mesh->VertexCount(), whole));
    mesh->SetBindPoses({Mat4(1)});
    skinned.SetSharedMesh(mesh);
    skinned.SetBones({&bone.GetNode()});
    skinned.SetSharedMaterial(Coloured("Unlit/Color", {1, 1, 1, 1}));
    Run(1);
    EXPECT_TRUE(Near(Centre(camera), Bytes(1, 0.5f, 0)));

    bone.GetNode().SetLocalPosition({1.5f, 0, 0});
    Run(1);
    const auto& pixels = camera.TargetTexture()->Pixels();
    const Vec3 moved = camera.WorldToScreenPoint({1.5f, 0, 3.5f});
    EXPECT_TRUE(Near(Centre(camera), Bytes(0, 0, 0)));
    EXPECT_TRUE(Near(pixels.At(int(moved.x), int(moved.y)), Bytes(1, 0.5f, 0)));
}

TEST_F(Window, SceneTextDrawsItsGlyphsFromTheFontAtlas)
{
    ASSERT_TRUE(Open());
    Camera& camera = TextureCamera();
    SceneObject& object = SceneObject::Create("Text");
    object.GetNode().SetLocalPosition({0, 0, 4});
    auto& text = object.AddComponent<TextMesh>();
    text.SetText("HH");
    text.SetFontSize(20);
    text.SetAnchor(TextMesh::Anchor::MiddleCenter);
    Run(1);
    const Image& pixels = camera.TargetTexture()->Pixels();
    const auto lit = [](Rgba8 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    const auto unlit = [](Rgba8 c) { return c.r < 20; };
    // Ink where the strokes are, and the background through the gaps of the letters.
    EXPECT_GT(CountPixels(pixels, Vec2(0), Vec2(64), lit), 40);
    EXPECT_GT(CountPixels(pixels, Vec2(16), Vec2(48), unlit), 40);
}

// Thin glyphs drawn far below the atlas's size keep their ink, wherever they fall between pixels.
TEST_F(Window, SmallLabelsKeepTheirThinGlyphs)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_small_glyphs.png";
    std::filesystem::remove(shot);
    ASSERT_TRUE(Open(shot));
    SceneObject& eye = SceneObject::Create("Camera");
    eye.SetTag("MainCamera");
    auto& camera = eye.AddComponent<Camera>();
    camera.SetClearFlags(Camera::ClearFlags::SolidColor);
    camera.SetBackgroundColor({0, 0, 0, 1});
    SceneObject& ui = SceneObject::Create("UI");
    ui.AddComponent<UiRoot>();
    struct Case {
        std::string glyph;
        float size;
        float shift; // in pixels
        Label* label = nullptr;
    };
    std::vector<Case> cases;
    for (const char* glyph : {"i", "l", "j", "1", "!"})
        for (const float size : {18.0f, 22.0f, 26.0f, 32.0f})
            for (const float shift : {0.0f, 0.25f, 0.5f, 0.75f})
                cases.push_back({glyph, size, shift});
    const float unit = UiRoot::UnitsPerPixel();
    for (size_t i = 0; i < cases.size(); ++i) {
        Case& c = cases[i];
        SceneObject& object = SceneObject::Create("GLYPH_" + c.glyph, &ui.GetNode());
        const float column = float(i % 16), row = float(i / 16);
        object.GetNode().SetLocalPosition({(column - 8) * 120 + c.shift * unit, 600 - row * 120, 0});
        c.label = &object.AddComponent<Label>();
        c.label->SetText(c.glyph);
        c.label->SetFontSize(c.size);
        c.label->SetColor({1, 1, 1, 1});
    }
    Run();
    const auto bytes = FileSystem::ReadAllBytes(shot);
    ASSERT_TRUE(bytes);
    const auto image = Image::Decode(*bytes, "screenshot");
    ASSERT_TRUE(image);
    for (const Case& c : cases) {
        ScreenRect rect = OnScreen(*c.label);
        rect.lo -= Vec2(2);
        rect.hi += Vec2(2);
        const auto inked = [](Rgba8 p) { return p.r > 50; };
        // A stem a pixel wide over most of the glyph's height.
        const float height = c.size / unit;
        EXPECT_GE(CountPixels(*image, rect.lo, rect.hi, inked), int(height * 0.4f))
            << "'" << c.glyph << "' at " << c.size << " units (" << height << " px), shifted " << c.shift << " px";
    }
}

} // namespace

namespace {

class Tool : public Component {
};

} // namespace

TEST_F(Window, DebugOverlayDrawsRegisteredToolsOverTheFrame)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_WINDOW_SCREENSHOT).replace_filename("overlay_test.png");
    ASSERT_TRUE(Open(shot));
    Log::Capture log;
    Camera& camera = SceneObject::Create("Camera").AddComponent<Camera>();
    camera.SetClearFlags(Camera::ClearFlags::SolidColor);
    camera.SetBackgroundColor({0, 0, 0, 1});
    Tool& tool = SceneObject::Create("Cheats").AddComponent<Tool>();
    int draws = 0;
    DebugOverlay::Add(tool, [&draws] {
        ++draws;
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("Cheats");
        ImGui::Button("Add coins");
        ImGui::End();
    });
    Run();
    EXPECT_EQ(draws, Frames);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    const auto image = Image::Decode(*FileSystem::ReadAllBytes(shot), "overlay");
    ASSERT_TRUE(image);
    // The overlay's window covers the top left corner; the rest keeps the camera's black.
    const auto lit = [](Rgba8 c) { return c.r + c.g + c.b > 30; };
    EXPECT_GT(CountPixels(*image, Vec2(0, 720 - 200), Vec2(300, 720), lit), 300 * 200 / 2);
    EXPECT_EQ(CountPixels(*image, Vec2(400, 0), Vec2(1280, 400), lit), 0);

    tool.Object().SetActive(false);
    Run(1);
    EXPECT_EQ(draws, Frames) << "an inactive tool draws nothing";
}

TEST_F(Window, RouteShaderDrawsTheLineUpToItsProgressSolidThenDotted)
{
    ASSERT_TRUE(Open());
    Camera& camera = TextureCamera();
    // A ribbon facing the camera and wider than its view: u across (x), v along it (y), bottom to top.
    auto mesh = std::make_shared<Mesh>("Ribbon");
    mesh->SetPositions({{-3, -3, 4}, {-3, 3, 4}, {3, 3, 4}, {3, -3, 4}});
    mesh->SetUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    auto material = std::make_shared<Material>("Globe/Route");
    material->SetColor({1, 0.75f, 0, 1});
    material->SetFloat("_Opacity", 1);
    material->SetFloat("_Progress", 0.5f);
    material->SetFloat("_Solid", 1);
    material->SetFloat("_Scale", 1);
    auto& renderer = SceneObject::Create("Line").AddComponent<MeshRenderer>();
    renderer.SetSharedMesh(mesh);
    renderer.SetSharedMaterial(material);
    const auto pixel = [&camera](int x, int y) { return camera.TargetTexture()->Pixels().At(x, y); };

    Run(1);
    EXPECT_TRUE(Near(pixel(32, 16), Bytes(1, 0.75f, 0)));
    EXPECT_TRUE(Near(pixel(32, 48), Bytes(0, 0, 0))) << "beyond its progress the line is not drawn";

    material->SetFloat("_Opacity", 0.5f);
    Run(1);
    EXPECT_TRUE(Near(pixel(32, 16), Bytes(0.5f, 0.375f, 0)));

    // Not solid and not dotted: the growing part of a line that appears from nothing.
    material->SetFloat("_Opacity", 1);
    material->SetFloat("_Solid", 0);
    Run(1);
    EXPECT_TRUE(Near(pixel(32, 16), Bytes(0, 0, 0)));

    // Dotted: a dot every two ribbon widths along it, so four widths long the line has dots at a quarter
    // and three quarters of its length (v 0.25 shows at row 11) and a gap half way.
    material->SetFloat("_Progress", 1);
    material->SetFloat("_Dotted", 1);
    material->SetFloat("_Scale", 4);
    Run(1);
    EXPECT_TRUE(Near(pixel(32, 11), Bytes(1, 0.75f, 0)));
    EXPECT_TRUE(Near(pixel(32, 32), Bytes(0, 0, 0)));
}
