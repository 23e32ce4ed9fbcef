/*
 * Converts points between world, camera, viewport and screen space, and draws the shown cameras
 * each frame. A world point goes through ViewMatrix and HalfExtents to viewport fractions, then
 * through PixelRect to pixels; the reverse functions undo the same steps, so the two directions
 * have to change together. The cameras share one static registry of handles, which OnShown and
 * OnHidden fill and empty. AllCameras sorts it by depth for RenderAll and Covered.
 */
#include "engine/render/Camera.h"

#include "engine/platform/Device.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ViewCulling.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Layers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace engine {

namespace {

struct Registry {
    // Handles, so a camera removed without being hidden first can never be reached.
    std::vector<Handle<Camera>> shown;
    Handle<Camera> main;
    Handle<Camera> ui;
    Camera::DrawHandler draw;
    // Kept from frame to frame so asking for the cameras allocates nothing.
    std::vector<Camera*> sorted;
    std::vector<Camera*> rendering;
    // A request that waits here until the next RenderAll takes it; readying holds it while that
    // RenderAll runs.
    bool readyAsked = false;
    bool readying = false;
};

// Built on first use, so static initialisers in other files may call in at any time.
Registry& Cameras()
{
    static Registry registry;
    return registry;
}

// Keeps the divide defined for a point in the camera's own plane.
float SafeDepth(float z)
{
    // The sign is kept, so a point just behind the plane stays behind it: -1e-9 becomes -1e-6,
    // while 0 becomes +1e-6.
    constexpr float Tiny = 1e-6f;
    return std::abs(z) < Tiny ? (z < 0 ? -Tiny : Tiny) : z;
}

} // namespace

Camera::Rect Camera::PixelRect() const
{
    const Vec2 size = TargetSize();
    // The edges are clamped, not the width, so a viewport that sticks out is cut off rather than
    // shifted. With x = -0.25 and width = 0.5 the edges are 0 and 0.25, which is 200 pixels of an
    // 800 pixel target.
    const float x0 = std::clamp(viewport.x, 0.0f, 1.0f), y0 = std::clamp(viewport.y, 0.0f, 1.0f);
    const float x1 = std::clamp(viewport.x + viewport.width, 0.0f, 1.0f);
    const float y1 = std::clamp(viewport.y + viewport.height, 0.0f, 1.0f);
    return {x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y};
}

Vec2 Camera::TargetSize() const
{
    return target ? Vec2(float(target->Width()), float(target->Height())) : Device::ScreenSize();
}

float Camera::Aspect() const
{
    const Rect r = PixelRect();
    // A rectangle without height gives 1 instead of a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::CameraToWorldMatrix() const
{
    const Node& node = GetNode();
    // Rotates, then moves. ViewMatrix is the inverse of this, so both must be built from the same
    // position and rotation.
    return glm::translate(Mat4(1), node.Position()) * glm::mat4_cast(node.Rotation());
}

Mat4 Camera::ViewMatrix() const
{
    const Node& node = GetNode();
    // The conjugate equals the inverse only for a rotation of unit length; it spares a general
    // matrix inverse.
    const Mat4 inverseRotation = glm::mat4_cast(glm::conjugate(node.Rotation()));
    return inverseRotation * glm::translate(Mat4(1), -node.Position());
}

Mat4 Camera::ProjectionMatrix() const
{
    const float aspect = Aspect();
    if (orthographic)
        return glm::orthoLH_NO(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize, orthographicSize,
            nearClip, farClip);
    return glm::perspectiveLH_NO(math::Radians(fieldOfView), aspect, nearClip, farClip);
}

Vec2 Camera::HalfExtents() const
{
    // Has to agree with ProjectionMatrix, or picked points drift from drawn ones. A 60 degree
    // field of view gives tan(30°), about 0.577, as the half height at distance 1.
    const float halfHeight = orthographic ? orthographicSize : std::tan(math::Radians(fieldOfView) * 0.5f);
    return {halfHeight * Aspect(), halfHeight};
}

Vec3 Camera::ViewToWorld(Vec3 viewPoint) const { return Vec3(CameraToWorldMatrix() * Vec4(viewPoint, 1)); }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const
{
    const Vec3 view = Vec3(ViewMatrix() * Vec4(world, 1));
    Vec2 ndc = Vec2(view) / HalfExtents();
    // Only a perspective view widens with distance. At 90 degrees and aspect 1 the half extents
    // are 1, so the view point (1, 0, 2) has x = 1 / 2 = 0.5 here and lands at 0.75 of the
    // viewport. A point behind the camera is mirrored by the divide; the negative z returned tells
    // it apart.
    if (!orthographic)
        ndc /= SafeDepth(view.z);
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const
{
    const Vec2 ndc(v.x * 2 - 1, v.y * 2 - 1);
    Vec2 planar = ndc * HalfExtents();
    // Undoes the divide in WorldToViewportPoint. In perspective a z of 0 therefore puts every
    // viewport point at the camera's own position.
    if (!orthographic)
        planar *= v.z;
    return ViewToWorld(Vec3(planar, v.z));
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const
{
    // The depth in z passes through unchanged, and a rectangle without area gives 0 rather than a
    // division by zero.
    const Rect r = PixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const
{
    const Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vec2 v) const
{
    // Perspective rays fan out from the camera's position, so the direction needs a near distance
    // other than 0; orthographic rays are parallel and share the node's forward.
    const Vec3 onNear = ViewportToWorldPoint(Vec3(v, nearClip));
    const Vec3 direction = orthographic ? GetNode().Forward() : onNear - GetNode().Position();
    return Ray(onNear, direction);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const { return ViewportPointToRay(Vec2(ScreenToViewportPoint(Vec3(screen, 0)))); }

bool Camera::IsVisible(const Bounds& box) const { return ViewCulling(*this, false).InFrustum(box); }

Camera::PreRenderId Camera::AddPreRender(PreRenderCall call)
{
    // Ids count up from 1 and are not reused after a removal, so a stale id cannot remove a later
    // call. The false marks a call without an owner, whose empty handle would otherwise look like
    // a removed one.
    preRenders.push_back({nextPreRender, std::move(call), nullptr, false});
    return nextPreRender++;
}

Camera::PreRenderId Camera::AddPreRender(const Component& owner, PreRenderCall call)
{
    preRenders.push_back({nextPreRender, std::move(call), Handle<Component>(owner), true});
    return nextPreRender++;
}

void Camera::RemovePreRender(PreRenderId id)
{
    // An unknown id removes nothing. A call removed while Render is going through its copy still
    // runs that time.
    std::erase_if(preRenders, [id](const PreRender& p) { return p.id == id; });
}

void Camera::Render()
{
    std::erase_if(preRenders, [](const PreRender& p) { return p.owned && !p.owner; });
    // A call may add or remove calls; this render runs the ones present when it began.
    running = preRenders;
    // The owner is tested again because an earlier call in this loop may have removed it.
    for (const PreRender& p : running)
        if (!p.owned || p.owner)
            p.call(*this);
    // Depth and Nothing leave the texture's colours as they are, and without a texture nothing is
    // cleared here.
    if (target && (clearFlags == ClearFlags::SolidColor || clearFlags == ClearFlags::Skybox))
        target->Clear(backgroundColor);
    if (const DrawHandler& draw = Cameras().draw)
        draw(*this);
    ++renderCount;
}

Camera* Camera::Main()
{
    Registry& r = Cameras();
    // A camera given to SetMain wins even when it is hidden or lacks the tag.
    if (r.main)
        return r.main.Get();
    // Among the tagged cameras the lowest depth wins, and the strict comparison keeps the one
    // shown earlier on a tie: depths 0, -1, -1 pick the second.
    Camera* first = nullptr;
    for (const auto& h : r.shown)
        if (Camera* camera = h.Get(); camera && camera->Object().CompareTag("MainCamera") && (!first || camera->depth < first->depth))
            first = camera;
    return first;
}

void Camera::SetMain(Camera* camera) { Cameras().main = camera; }

Camera* Camera::Ui() { return Cameras().ui.Get(); }

void Camera::SetUi(Camera* camera) { Cameras().ui = camera; }

const std::vector<Camera*>& Camera::AllCameras()
{
    Registry& r = Cameras();
    // Dead handles go first, since the loop below uses each camera without a null test.
    std::erase_if(r.shown, [](const Handle<Camera>& h) { return !h; });
    r.sorted.clear();
    // An insertion sort: stable, and unlike std::stable_sort it needs no scratch buffer.
    for (const auto& h : r.shown) {
        Camera* camera = h.Get();
        // Finds the first camera with a greater depth, so equal depths stay in the order shown: A
        // at 1, B at 0 and C at 1 come out as B, A, C.
        auto at = std::upper_bound(r.sorted.begin(), r.sorted.end(), camera->depth,
            [](float depth, const Camera* other) { return depth < other->depth; });
        r.sorted.insert(at, camera);
    }
    return r.sorted;
}

void Camera::RenderAll()
{
    // A copy of its own, as a camera's render may ask for the cameras again.
    Registry& r = Cameras();
    r.rendering = AllCameras();
    // Taking the request clears it, so it covers one pass; a request made during the loop waits
    // for the next.
    r.readying = std::exchange(r.readyAsked, false);
    for (Camera* camera : r.rendering)
        camera->Render();
    r.readying = false;
}

bool Camera::ClearsScreen() const
{
    const bool colour = clearFlags == ClearFlags::SolidColor || clearFlags == ClearFlags::Skybox;
    // Edges on or beyond the target's count as covering it, so x = -0.5 with width 1.5 is whole in
    // x.
    const bool whole = viewport.x <= 0 && viewport.y <= 0 && viewport.x + viewport.width >= 1 && viewport.y + viewport.height >= 1;
    return !target && colour && whole;
}

bool Camera::Covered() const
{
    // A camera that draws to a texture is untouched by later clears of the screen.
    if (target)
        return false;
    const std::vector<Camera*>& cameras = AllCameras();
    const auto self = std::find(cameras.begin(), cameras.end(), this);
    // Only cameras after this one can wipe its picture. A hidden camera is not in the list and
    // counts as not covered.
    return self != cameras.end() && std::any_of(std::next(self), cameras.end(), [](const Camera* c) { return c->ClearsScreen(); });
}

void Camera::ReadyCovered() { Cameras().readyAsked = true; }

bool Camera::ReadyingCovered() { return Cameras().readying; }

void Camera::SetDrawHandler(DrawHandler handler) { Cameras().draw = std::move(handler); }

const Camera::DrawHandler& Camera::GetDrawHandler() { return Cameras().draw; }

// Drops the draw handler and any pending request along with the handles. A camera still shown is
// not listed again until its next OnShown.
void Camera::Reset() { Cameras() = Registry {}; }

void Camera::OnCreate()
{
    // ReadFields sets isUi, so the fields must have been read before this runs for it to count.
    if (isUi)
        SetUi(this);
}

void Camera::OnShown() { Cameras().shown.emplace_back(this); }

void Camera::OnHidden()
{
    // The main and ui handles stay, so hiding a camera does not take either role from it.
    std::erase_if(Cameras().shown, [this](const Handle<Camera>& h) { return h.Get() == this; });
}

void Camera::ReadFields(FieldReader& f)
{
    f.Read("fieldOfView", fieldOfView);
    f.Read("near", nearClip);
    f.Read("far", farClip);
    f.Read("orthographic", orthographic);
    f.Read("orthographicSize", orthographicSize);
    f.Read("depth", depth);
    std::vector<std::string> layers;
    // A list replaces the mask instead of adding to it: it starts from 0 and layer 5 adds bit
    // value 32. Without the field the mask stays as it was.
    if (f.Read("cullingMask", layers)) {
        cullingMask = 0;
        for (const auto& name : layers)
            cullingMask |= 1u << Layers::NameToLayer(name);
    }
    // Layers that belong to another camera (the interface's), left out of whatever the mask holds.
    if (f.Read("excludedLayers", layers))
        for (const auto& name : layers)
            cullingMask &= ~(1u << Layers::NameToLayer(name));
    f.ReadEnum("clearFlags", clearFlags,
        {{"Skybox", ClearFlags::Skybox}, {"SolidColor", ClearFlags::SolidColor}, {"Depth", ClearFlags::Depth},
            {"Nothing", ClearFlags::Nothing}});
    f.Read("background", backgroundColor);
    std::vector<float> numbers;
    // A list of the wrong length is reported and leaves the viewport unchanged.
    if (f.Read("viewport", numbers)) {
        if (numbers.size() == 4)
            viewport = {numbers[0], numbers[1], numbers[2], numbers[3]};
        else
            f.Report("viewport", "expected [x, y, width, height]");
    }
    std::vector<int> size;
    if (f.Read("targetTexture", size)) {
        // Both sides are checked before the texture is made; a bad size keeps the present target.
        const auto fits = [](int side) { return side > 0 && side <= RenderTexture::MaxSize; };
        if (size.size() == 2 && fits(size[0]) && fits(size[1]))
            target = std::make_shared<RenderTexture>(size[0], size[1]);
        else
            f.Report("targetTexture", "expected [width, height] in pixels, 1 to " + std::to_string(RenderTexture::MaxSize) + " a side");
    }
    f.Read("ui", isUi);
}

} // namespace engine
