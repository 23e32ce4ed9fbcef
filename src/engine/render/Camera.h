#pragma once

#include "engine/base/Bounds.h"
#include "engine/base/Ray.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class RenderTexture;

// A view of the scene from its node, looking along the node's +z with +y up and +x to the right (a
// left-handed frame). Screen points are pixels from the bottom-left of the target (the screen, or the
// target texture) with z the distance in front of the camera along its view axis; viewport points are
// the same in 0..1 of the camera's own rectangle. Only the node's position and rotation place the
// camera: a scale on it or its parents does not warp the view.
class Camera : public Component {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };
    // A rectangle; the viewport is in fractions of the target, the pixel rectangle in pixels.
    struct Rect {
        float x = 0, y = 0, width = 1, height = 1;
    };
    using PreRenderCall = std::function<void(Camera&)>;
    using PreRenderId = uint64_t;
    using DrawHandler = std::function<void(Camera&)>;

    bool Orthographic() const { return orthographic; }
    void SetOrthographic(bool value) { orthographic = value; }
    // Vertical, in degrees.
    float FieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees) { fieldOfView = degrees; }
    // Half the height of the view in world units.
    float OrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float value) { orthographicSize = value; }
    float NearClip() const { return nearClip; }
    void SetNearClip(float value) { nearClip = value; }
    float FarClip() const { return farClip; }
    void SetFarClip(float value) { farClip = value; }

    Rect Viewport() const { return viewport; }
    void SetViewport(Rect rect) { viewport = rect; }
    // The viewport (clipped to 0..1) on the target, in pixels.
    Rect PixelRect() const;
    // The target texture's size, else the screen's.
    Vec2 TargetSize() const;
    // Width over height of the pixel rectangle.
    float Aspect() const;

    // Cameras draw in ascending depth.
    float Depth() const { return depth; }
    void SetDepth(float value) { depth = value; }
    uint32_t CullingMask() const { return cullingMask; }
    void SetCullingMask(uint32_t mask) { cullingMask = mask; }
    ClearFlags GetClearFlags() const { return clearFlags; }
    void SetClearFlags(ClearFlags flags) { clearFlags = flags; }
    Rgba BackgroundColor() const { return backgroundColor; }
    void SetBackgroundColor(Rgba colour) { backgroundColor = colour; }
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { target = std::move(texture); }

    // World to camera space (x right, y up, z forward).
    Mat4 ViewMatrix() const;
    Mat4 CameraToWorldMatrix() const;
    // Camera space to OpenGL clip space (depth -1 at the near plane, 1 at the far plane).
    Mat4 ProjectionMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // The world point under a screen (viewport) point at the distance z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewportPoint) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewportPoint) const;
    // From the near plane through the point: away from the camera's position in perspective, along
    // the view axis when orthographic. The z of a Vec3 is ignored.
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ScreenPointToRay(Vec3 screen) const { return ScreenPointToRay(Vec2(screen)); }
    Ray ViewportPointToRay(Vec2 viewportPoint) const;

    // False only when the box lies wholly outside one of the six planes of the view.
    bool IsVisible(const Bounds& box) const;
    // An opaque sphere in the scene (a planet): renderers leave out what lies wholly behind it. A
    // radius of 0, the default, hides nothing; so does a sphere round the camera or an orthographic view.
    void SetOccluder(Vec3 center, float radius)
    {
        occluderCenter = center;
        occluderRadius = radius;
    }
    Vec3 OccluderCenter() const { return occluderCenter; }
    float OccluderRadius() const { return occluderRadius; }

    // Called at the start of every Render of this camera, in the order added. With an owner, the
    // call is dropped once the owner is removed.
    PreRenderId AddPreRender(PreRenderCall call);
    PreRenderId AddPreRender(const Component& owner, PreRenderCall call);
    void RemovePreRender(PreRenderId id);

    // Clears the whole screen: no target texture, a colour clear, a viewport over all of it.
    bool ClearsScreen() const;
    // Drawn to the screen before a shown camera that clears it, so nothing it draws would show.
    bool Covered() const;
    // Asks that in the next RenderAll the covered cameras be drawn all the same, out of sight: a
    // loading screen about to go has what lies under it uploaded and its shaders built meanwhile, so
    // the first frames that show it are not the slow ones.
    static void ReadyCovered();
    // True during a RenderAll that ReadyCovered asked for.
    static bool ReadyingCovered();

    // Renders once: the pre-render calls, then the target texture is cleared to the background
    // (solid colour or sky), then the draw handler draws, when a backend has set one.
    void Render();
    int RenderCount() const { return renderCount; }

    // The camera set by SetMain while it exists, else the first shown camera tagged "MainCamera".
    static Camera* Main();
    static void SetMain(Camera* camera);
    // The camera the interface draws with; set by the widget toolkit or by content ("ui": true).
    static Camera* Ui();
    static void SetUi(Camera* camera);
    // Every shown camera in ascending depth (in the order shown for equal depths); valid until the next call.
    static const std::vector<Camera*>& AllCameras();
    // Renders every shown camera in depth order; runs in the frame's render phase.
    static void RenderAll();
    // The window backend draws a camera's view here; headless runs have none.
    static void SetDrawHandler(DrawHandler handler);
    static const DrawHandler& GetDrawHandler();
    static void Reset();

    // "fieldOfView", "near", "far", "orthographic", "orthographicSize", "depth", "cullingMask":
    // [layer names], "clearFlags": "Skybox" | "SolidColor" | "Depth" | "Nothing", "background":
    // [r, g, b, a], "viewport": [x, y, width, height], "targetTexture": [width, height], "ui": bool.
    void ReadFields(FieldReader& fields) override;

protected:
    void OnCreate() override;
    void OnShown() override;
    void OnHidden() override;

private:
    struct PreRender {
        PreRenderId id;
        PreRenderCall call;
        Handle<Component> owner;
        bool owned;
    };

    // Half the view's width and height at unit distance (perspective) or in world units (orthographic).
    Vec2 HalfExtents() const;
    Vec3 ViewToWorld(Vec3 viewPoint) const;

    float fieldOfView = 60;
    float orthographicSize = 5;
    float nearClip = 0.3f;
    float farClip = 1000;
    bool orthographic = false;
    Rect viewport;
    float depth = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Rgba backgroundColor {0.19f, 0.3f, 0.47f, 1};
    Vec3 occluderCenter {0, 0, 0};
    float occluderRadius = 0;
    std::shared_ptr<RenderTexture> target;
    std::vector<PreRender> preRenders;
    // The calls of the render under way, kept so rendering allocates nothing once it has grown.
    std::vector<PreRender> running;
    PreRenderId nextPreRender = 1;
    int renderCount = 0;
    bool isUi = false;
};

} // namespace engine
