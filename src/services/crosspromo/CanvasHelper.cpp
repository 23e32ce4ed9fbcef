/*
 * Keeps a shared list of live helpers and applies one wanted resolution and one wanted camera to
 * their canvases. OnCreate registers a helper, finds its canvas and "SafeArea" child and fits
 * them; OnRemoved takes it off the list. Only the first live helper polls the screen in Tick,
 * raising the resolution event and refitting every helper's safe area. The SetAll functions store
 * the wanted value before they visit the helpers, because the Apply methods read it from there.
 */
#include "services/crosspromo/CanvasHelper.h"

#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace TXP {

namespace {

constexpr float Smallest = 0.00001f;

// Keeps the sign while moving a value off zero: 0 becomes 0.00001 and -0.000001 becomes -0.00001,
// so the canvas gets no zero reference size from here.
float AtLeastSmallest(float value)
{
    return std::abs(value) < Smallest ? std::copysign(Smallest, value) : value;
}

} // namespace

PromoEvent<>& CanvasHelper::onOrientationChange()
{
    static PromoEvent<> event;
    return event;
}

PromoEvent<>& CanvasHelper::onResolutionChange()
{
    static PromoEvent<> event;
    return event;
}

// Skips handles whose helper is gone and keeps the order of creation, which decides who is first.
// The pointers are raw, so use them at once and don't store them.
std::vector<CanvasHelper*> CanvasHelper::Helpers()
{
    std::vector<CanvasHelper*> live;
    for (const auto& helper : helpers)
        if (CanvasHelper* h = helper.Get())
            live.push_back(h);
    return live;
}

std::pair<engine::Vec2, engine::Vec2> CanvasHelper::SafeArea() { return {{0, 0}, engine::Device::ScreenSize()}; }

void CanvasHelper::Reset()
{
    helpers.clear();
    onOrientationChange().Clear();
    onResolutionChange().Clear();
    isLandscape = true;
    lastResolution = lastSafeArea = {0, 0};
    wantedReferenceResolution = {2048, 2048};
    wantedCanvasCamera = nullptr;
    recorded = false;
}

void CanvasHelper::OnCreate()
{
    if (std::none_of(helpers.begin(), helpers.end(), [this](const auto& h) { return h.Get() == this; }))
        helpers.emplace_back(this);
    canvas = engine::Handle<engine::Canvas>(GetComponent<engine::Canvas>());
    // The newest canvas sets the shared wanted resolution, which GetReferenceResolution returns
    // from then on.
    if (const engine::Canvas* own = canvas.Get())
        wantedReferenceResolution = own->ReferenceResolution();
    ApplyReferenceResolution();
    ApplyCamera();
    const engine::Node* safe = GetNode().Find("SafeArea");
    safeAreaNode = engine::Handle<engine::CanvasRect>(safe ? safe->Object().GetComponent<engine::CanvasRect>() : nullptr);
    // Recorded by the first helper alone: a later one overwriting the sizes could hide a change
    // that Tick has not yet reported.
    if (!recorded) {
        recorded = true;
        lastResolution = engine::Device::ScreenSize();
        // A square screen, such as 1000 × 1000, counts as portrait.
        isLandscape = lastResolution.y < lastResolution.x;
        lastSafeArea = SafeArea().second;
    }
    ApplySafeArea();
}

void CanvasHelper::OnRemoved()
{
    std::erase_if(helpers, [this](const auto& h) { return !h || h.Get() == this; });
}

void CanvasHelper::Tick()
{
    const auto live = Helpers();
    // One poller means one event per change; when the first helper is removed, the next in the
    // list takes over.
    if (live.empty() || live.front() != this)
        return;
    const engine::Vec2 size = engine::Device::ScreenSize();
    if (size != lastResolution)
        ResolutionChanged(size);
    if (const engine::Vec2 safe = SafeArea().second; safe != lastSafeArea) {
        lastSafeArea = safe;
        for (CanvasHelper* helper : live)
            helper->ApplySafeArea();
    }
}

void CanvasHelper::ResolutionChanged(engine::Vec2 size)
{
    lastResolution = size;
    isLandscape = size.y < size.x;
    onResolutionChange().Raise();
}

void CanvasHelper::ApplySafeArea()
{
    engine::CanvasRect* safe = safeAreaNode.Get();
    const engine::Canvas* own = canvas.Get();
    if (!safe || !own)
        return;
    // Pixels into canvas units.
    const float perUnit = own->ScaleFactor();
    const auto [position, size] = SafeArea();
    const engine::Vec2 screen = engine::Device::ScreenSize();
    safe->SetOffsetMin(position / perUnit);
    // The upper offset is measured back from the far corner, hence the minus. On a screen 1080
    // high at scale 2, an area starting at 50 and 980 high would give 25 below and -(1080 - 980 -
    // 50) / 2 = -25 above; the whole window gives 0 for both.
    safe->SetOffsetMax(-(screen - size - position) / perUnit);
}

void CanvasHelper::ApplyReferenceResolution()
{
    engine::Canvas* own = canvas.Get();
    if (!own || own->ReferenceResolution() == wantedReferenceResolution)
        return;
    own->SetReferenceResolution({AtLeastSmallest(wantedReferenceResolution.x), AtLeastSmallest(wantedReferenceResolution.y)});
}

void CanvasHelper::ApplyCamera()
{
    engine::Canvas* own = canvas.Get();
    // Fills in a missing camera only: a canvas that has one keeps it, and a null wanted camera
    // changes nothing.
    if (own && !own->GetCamera() && wantedCanvasCamera)
        own->SetCamera(wantedCanvasCamera.Get());
}

void CanvasHelper::SetAllCanvasCamera(engine::Camera* camera)
{
    if (wantedCanvasCamera.Get() == camera)
        return;
    wantedCanvasCamera = engine::Handle<engine::Camera>(camera);
    for (CanvasHelper* helper : Helpers())
        helper->ApplyCamera();
}

void CanvasHelper::SetAllReferenceResolutions(engine::Vec2 resolution)
{
    if (wantedReferenceResolution == resolution)
        return;
    wantedReferenceResolution = resolution;
    for (CanvasHelper* helper : Helpers())
        helper->ApplyReferenceResolution();
}

engine::Vec2 CanvasHelper::CanvasSize()
{
    const auto live = Helpers();
    const engine::Canvas* first = live.empty() ? nullptr : live.front()->canvas.Get();
    return first ? first->Size() : engine::Vec2(0);
}

engine::Vec2 CanvasHelper::SafeAreaSize()
{
    // Takes the first helper that has a safe area, which need not be the one CanvasSize measures.
    for (CanvasHelper* helper : Helpers())
        if (const engine::CanvasRect* safe = helper->safeAreaNode.Get())
            return safe->Size();
    return CanvasSize();
}

} // namespace TXP
