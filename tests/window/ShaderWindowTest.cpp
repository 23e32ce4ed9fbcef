/*
 * Draws the same standing frame twice, once with the shipped globe shaders and once with the
 * per-pixel versions below, and requires the two pictures to agree within one colour step.
 * AddPerPixelShaders registers the twins under a prefixed name, and TurnMaterials moves materials
 * between both sets by adding or removing that prefix. ExpectSamePicture relies on this: it draws,
 * turns, draws again and turns back, with no game frame in between. The window must be started and
 * the twins added before the first comparison, and the view should have settled.
 */
#include "ShippedWindow.h"

#include "core/Page_FrontPage.h"
#include "globe/CameraController.h"
#include "world/GeoPos.h"

#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/GlShaderLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

using namespace game;
using engine::GlBlend;

namespace {

// The globe's shaders as they were with all their work per pixel: the latitude's arc sine in every land
// and tree fragment, and the sky's camera and theme terms in every sky fragment.
constexpr const char* PixelGlobeV = R"(
float GlobeV(vec3 world)
{
    vec3 up = SafeNormal(world, vec3(0.0, 1.0, 0.0));
    return (90.0 - degrees(asin(clamp(up.y, -1.0, 1.0)))) / 180.0;
}
)";

// GlobeV runs from 0 at the +y pole to 1 at the opposite one, with 0.5 where up.y is 0. Land
// beyond _TreeLimit takes the fill colour, blended over a narrow band of 0.002 to either side. The
// outline lies at small vUv.x: an _OutlineWidth of 5 gives a width of 0.05, so it is full up to
// 0.035 and gone at 0.05.
constexpr const char* PixelLand = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _ContinentFillColor;
uniform vec4 _ContinentOutlineColor;
uniform float _OutlineWidth;
uniform float _ShadingAmount;
uniform float _TreeLimit;
void main()
{
    vec4 base = texture(_MainTex, vUv) * vColor * _Color;
    float covered = smoothstep(-0.002, 0.002, GlobeV(vWorld) - _TreeLimit);
    vec3 colour = mix(base.rgb, _ContinentFillColor.rgb, clamp(_ContinentFillColor.a, 0.0, 1.0) * covered);
    vec3 ground = SunLighting(vWorld, vWorld);
    vec3 light = mix(ground, SunLighting(vWorld, vNormal), clamp(_ShadingAmount, 0.0, 1.0));
    float width = max(_OutlineWidth, 0.0) * 0.01;
    float outline = width > 0.0 ? 1.0 - smoothstep(width * 0.7, width, vUv.x) : 0.0;
    vec3 lit = mix(colour * light, _ContinentOutlineColor.rgb, outline * clamp(_ContinentOutlineColor.a, 0.0, 1.0));
    fragColor = vec4(Atmosphere(vWorld, lit), base.a);
}
)";

// Trees stop at the same _TreeLimit at which the land starts to take its fill colour, but with a
// hard cut instead of a blend.
constexpr const char* PixelTree = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _TreeLimit;
uniform vec4 _ContinentFillColor;
uniform float _TreeAlpha;
void main()
{
    if (GlobeV(vWorld) > _TreeLimit)
        discard;
    vec4 base = texture(_MainTex, vUv) * vColor * _Color;
    float tint = clamp(_ContinentFillColor.a * _TreeAlpha, 0.0, 1.0);
    base.rgb = mix(base.rgb, _ContinentFillColor.rgb, tint);
    fragColor = vec4(Atmosphere(vWorld, base.rgb * SunLighting(vWorld, vNormal)), base.a);
}
)";

// The shadow has to be cut by the same test as the tree, or shadows would remain without their
// trees. Where DayFactor is 0, 40 per cent of the colour is left.
constexpr const char* PixelTreeShadow = R"(
uniform vec4 _DiffuseColor;
uniform float _TreeLimit;
void main()
{
    if (GlobeV(vWorld) > _TreeLimit)
        discard;
    fragColor = vec4(_DiffuseColor.rgb * (0.4 + 0.6 * DayFactor(vWorld)), _DiffuseColor.a);
}
)";

// The globe has radius 6, and the distance is held at 6.001 or more so that the arc sine for the
// rim stays defined. The ring is 1 at the rim, giving the pure atmosphere colour, and falls off
// with the angle beyond it; zooming out narrows its width from 0.5 to 0.08. If the sun lies at the
// eye itself, the view direction stands in for a vector that could not be normalised.
constexpr const char* PixelSky = R"(
uniform vec3 uCameraPosition;
uniform vec4 _SkyDayColor;
uniform vec4 _SkyNightColor;
uniform vec4 _SkySunsetColor;
uniform vec4 _SkySpaceColor;
uniform vec4 _AtmosDayColor;
uniform vec4 _AtmosNightColor;
uniform vec4 _AtmosSunsetColor;
uniform vec4 _AtmosSpaceColor;
uniform vec4 _SunPos;
uniform float _SunsetTerm;
uniform float _ZoomTerm;
uniform float _DayTerm;
void main()
{
    vec3 eye = uCameraPosition;
    float dist = max(length(eye), 6.001);
    vec3 view = normalize(vWorld - eye);
    vec3 toCentre = -eye / dist;
    float rim = asin(6.0 / dist);
    float fromCentre = acos(clamp(dot(view, toCentre), -1.0, 1.0));
    float overRim = max(fromCentre - rim, 0.0);
    vec3 toSun = dot(_SunPos.xyz - eye, _SunPos.xyz - eye) < 1e-8 ? view : normalize(_SunPos.xyz - eye);
    float nearSun = pow(clamp(dot(view, toSun), 0.0, 1.0), 6.0);
    float day = clamp(_DayTerm * 0.5 + 0.5, 0.0, 1.0);
    vec3 sky = mix(_SkyNightColor.rgb, _SkyDayColor.rgb, day);
    sky = mix(sky, _SkySunsetColor.rgb, _SunsetTerm * nearSun);
    vec3 atmos = mix(_AtmosNightColor.rgb, _AtmosDayColor.rgb, day);
    atmos = mix(atmos, _AtmosSunsetColor.rgb, _SunsetTerm * (0.4 + 0.6 * nearSun));
    float zoom = clamp(_ZoomTerm, 0.0, 1.0);
    sky = mix(sky, _SkySpaceColor.rgb, zoom);
    atmos = mix(atmos, _AtmosSpaceColor.rgb, zoom);
    float width = mix(0.5, 0.08, zoom);
    float ring = exp(-overRim / width);
    fragColor = vec4(mix(sky, atmos, ring), 1.0);
}
)";

// Movement grows with the height above the radius of 6, capped at 0.5, so the foot of a tree stays
// on the ground while its top sways. The blast fades to nothing 1.5 units from its centre. The
// small thresholds keep zero vectors from being divided or normalised.
constexpr const char* PixelTreeVertex = R"(
uniform vec4 _RotAxis;
uniform vec4 _ExploDir;
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
    float r = length(world.xyz);
    vec3 up = r > 1e-5 ? world.xyz / r : vec3(0.0, 1.0, 0.0);
    float height = clamp(r - 6.0, 0.0, 0.5);
    world.xyz += cross(_RotAxis.xyz, up) * height;
    vec3 blast = world.xyz - _ExploDir.xyz * 6.0;
    float near = clamp(1.0 - length(blast) / 1.5, 0.0, 1.0);
    world.xyz += (dot(blast, blast) > 1e-10 ? normalize(blast) : up) * _ExploDir.w * near * height;
    Emit(world);
}
)";

// The same frames drawn with the shipped shaders and with the per-pixel ones they replaced.
class ShaderWindow : public ShippedWindow {
protected:
    static constexpr int SettleFrames = 60;
    // More frames than these tests run, as Draw saves the pictures itself.
    static constexpr int NoShot = 1 << 20;
    // Serves both as the name space of the twins and as the mark by which TurnMaterials tells
    // which set a material is on.
    static inline const std::string PerPixel = "PerPixel/";
    // One step of eight bits per channel: the rounding of a term worked out per vertex and interpolated
    // instead of per pixel, and of the sky's colours summed in another order.
    static constexpr int Tolerance = 1;

    static std::filesystem::path Shot(const std::string& name) { return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / name; }

    void HoldAt(GeoPos camera, float sunFromCamera)
    {
        // Camera and sun are set again before each frame, so whatever a frame does to them does
        // not add up. The sun is given relative to the camera: 60 with an offset of 85 puts it at
        // longitude 145.
        for (int frame = 0; frame < SettleFrames; ++frame) {
            CameraController& rig = *CameraController::instance;
            rig.solarLongitude = camera.longitude + sunFromCamera;
            rig.cameraTilt = CameraController::FindTiltFromAltitude(camera.altitude);
            CameraController::SetGeoPos(camera);
            Frame();
        }
    }

    void Draw(const std::filesystem::path& file)
    {
        const engine::Vec2 size = engine::Device::ScreenSize();
        // Renders without calling Frame, so game time does not move on between the two pictures.
        backend->Renderer()->Render(int(size.x), int(size.y));
        EXPECT_TRUE(backend->SaveScreenshot(file));
    }

    void AddPerPixelShaders()
    {
        engine::GlShaderLibrary& shaders = backend->Renderer()->Shaders();
        // The shared sun functions and GlobeV must stand ahead of the shader bodies that call
        // them. The sky's source uses neither and is added alone.
        const std::string sun = std::string(engine::GlShaderLibrary::SunTerms()) + PixelGlobeV;
        ASSERT_TRUE(shaders.Add({PerPixel + "Globe/Land"}, sun + PixelLand, GlBlend::Opaque));
        ASSERT_TRUE(shaders.Add({PerPixel + "Globe/Tree"}, sun + PixelTree, GlBlend::Opaque, PixelTreeVertex));
        ASSERT_TRUE(shaders.Add({PerPixel + "Globe/TreeShadow"}, sun + PixelTreeShadow, GlBlend::Alpha));
        // The names after the prefix must match those in IsReplaced, since TurnMaterials builds
        // the twin's name from the shipped one.
        ASSERT_TRUE(shaders.Add({PerPixel + "Globe/Sky"}, PixelSky, GlBlend::Opaque));
    }

    // Every drawn material of the globe's shaders to its per-pixel twin, or back; how many it turned.
    static int TurnMaterials(bool toPerPixel)
    {
        int turned = 0;
        for (const engine::Renderer* renderer : engine::Runtime::Get().FindObjectsOfType<engine::Renderer>())
            for (const auto& material : renderer->SharedMaterials()) {
                // Empty material slots are passed over.
                if (!material)
                    continue;
                const std::string& shader = material->Shader();
                // Searching backwards from position 0 can only match at the start, so this asks
                // whether the name begins with the prefix.
                const bool perPixel = shader.rfind(PerPixel, 0) == 0;
                // A material shared by several renderers is turned once: at the second meeting its
                // name already has the prefix and it is skipped. The result thus counts materials,
                // not their uses.
                if (toPerPixel && !perPixel && IsReplaced(shader))
                    material->SetShader(PerPixel + shader);
                else if (!toPerPixel && perPixel)
                    material->SetShader(shader.substr(PerPixel.size()));
                else
                    continue;
                ++turned;
            }
        return turned;
    }

    static bool IsReplaced(const std::string& shader)
    {
        return shader == "Globe/Land" || shader == "Globe/Tree" || shader == "Globe/TreeShadow" || shader == "Globe/Sky";
    }

    // The frame as it stands drawn with the shipped shaders, then with the per-pixel ones.
    void ExpectSamePicture(const std::string& name)
    {
        const auto shipped = Shot("window_shaders_" + name + ".png");
        const auto perPixel = Shot("window_shaders_" + name + "_per_pixel.png");
        Draw(shipped);
        // If nothing were turned, both pictures would come from the same shaders and agree without
        // proving anything.
        EXPECT_GT(TurnMaterials(true), 0) << name;
        Draw(perPixel);
        // Turned back before the assertions, which can leave the function early, so the next view
        // starts from the shipped shaders again.
        TurnMaterials(false);
        const auto a = Screenshot(shipped);
        const auto b = Screenshot(perPixel);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->Width(), b->Width());
        int differing = 0;
        int largest = 0;
        for (int y = 0; y < a->Height(); ++y)
            for (int x = 0; x < a->Width(); ++x) {
                const engine::Rgba8 p = a->At(x, y), q = b->At(x, y);
                // The worst of the three colour channels decides, and alpha is left out. Pixels of
                // (100, 50, 20) and (101, 50, 18) are 2 apart, which is over the tolerance.
                const int apart = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
                largest = std::max(largest, apart);
                // Not a single pixel may exceed the tolerance; largest is kept only to say in the
                // message how far off the picture was.
                differing += apart > Tolerance;
            }
        EXPECT_EQ(differing, 0) << name << ": the largest difference is " << largest << " steps";
    }
};

} // namespace

TEST_F(ShaderWindow, TheGlobeLooksTheSameWithItsTermsWorkedOutPerVertex)
{
    StartInWindow(Shot("window_shaders_never.png"), NoShot);
    Page_FrontPage::instance->gameInProgress = true;
    AddPerPixelShaders();
    // The views differ in altitude, from 0.6 near the ground to 11 in space, because the sky's
    // colours depend on the zoom. Dusk puts the sun 85 degrees from the camera instead of 20, to
    // bring in the sunset terms.
    for (const auto& [name, camera, sun] : {std::tuple {"title", GeoPos(20, 10, 3), 20.0f},
             std::tuple {"space", GeoPos(-100, 30, 11), 20.0f}, std::tuple {"ground", GeoPos(10, 45, 0.6f), 20.0f},
             std::tuple {"dusk", GeoPos(60, 20, 2), 85.0f}}) {
        HoldAt(camera, sun);
        ExpectSamePicture(name);
    }
}

TEST_F(ShaderWindow, TheBoardOverDenverLooksTheSameWithItsTermsWorkedOutPerVertex)
{
    StartInWindow(Shot("window_shaders_never.png"), NoShot);
    AddPerPixelShaders();
    OpenBoardAt("Denver");
    // No HoldAt here: the board is compared in the view that the game itself comes to rest on.
    for (int frame = 0; frame < SettleFrames; ++frame)
        Frame();
    ExpectSamePicture("board");
}
