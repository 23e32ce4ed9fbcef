#include "engine/ui/UiRoot.h"

#include "engine/platform/Device.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<Handle<UiRoot>>& Shown()
{
    static std::vector<Handle<UiRoot>> roots;
    return roots;
}

} // namespace

Vec2 UiRoot::ScreenToUi(Vec2 pixels)
{
    const Vec2 screen = Device::ScreenSize();
    return (pixels - screen * 0.5f) * UnitsPerPixel();
}

Vec2 UiRoot::UiToScreen(Vec2 ui) { return ui / UnitsPerPixel() + Device::ScreenSize() * 0.5f; }

float UiRoot::UnitsPerPixel()
{
    const float height = Device::ScreenSize().y;
    return height > 0 ? ReferenceHeight / height : 1.0f;
}

Vec2 UiRoot::ScreenSizeUi() { return Device::ScreenSize() * UnitsPerPixel(); }

Vec2 UiRoot::AnchorPosition(Widget::AnchorPoint point)
{
    using P = Widget::AnchorPoint;
    const Vec2 half = ScreenSizeUi() * 0.5f;
    switch (point) {
    case P::TopLeft: return {-half.x, half.y};
    case P::Top: return {0, half.y};
    case P::TopRight: return half;
    case P::Left: return {-half.x, 0};
    case P::Right: return {half.x, 0};
    case P::BottomLeft: return -half;
    case P::Bottom: return {0, -half.y};
    case P::BottomRight: return {half.x, -half.y};
    case P::None:
    case P::Center: break;
    }
    return {0, 0};
}

Vec3 UiRoot::ScreenToWorld(Vec2 pixels) const { return UiToWorld(ScreenToUi(pixels)); }

Vec2 UiRoot::WorldToScreen(Vec3 world) const { return UiToScreen(WorldToUi(world)); }

Vec3 UiRoot::UiToWorld(Vec2 ui) const { return GetNode().TransformPoint(Vec3(ui, 0)); }

Vec2 UiRoot::WorldToUi(Vec3 world) const { return Vec2(GetNode().InverseTransformPoint(world)); }

std::vector<Widget*> UiRoot::DrawOrder() const
{
    std::vector<Widget*> visible;
    for (Widget* widget : Object().GetComponentsInChildren<Widget>())
        if (widget->IsVisible())
            visible.push_back(widget);
    std::stable_sort(visible.begin(), visible.end(),
        [](const Widget* a, const Widget* b) { return a->EffectiveDepth() < b->EffectiveDepth(); });
    return visible;
}

void UiRoot::Refresh()
{
    if (Device::ScreenSize() == lastScreenSize)
        return;
    lastScreenSize = Device::ScreenSize();
    UpdateAnchors();
}

void UiRoot::UpdateAnchors()
{
    for (Widget* widget : Object().GetComponentsInChildren<Widget>())
        widget->UpdateAnchor();
}

std::vector<UiRoot*> UiRoot::Roots()
{
    std::vector<UiRoot*> roots;
    Roots(roots);
    return roots;
}

void UiRoot::Roots(std::vector<UiRoot*>& roots)
{
    // Two passes in place of std::stable_partition, whose scratch buffer was an allocation a frame.
    roots.clear();
    for (const bool overlays : {false, true})
        for (const auto& handle : Shown())
            if (UiRoot* root = handle.Get(); root && root->overlay == overlays)
                roots.push_back(root);
}

UiRoot* UiRoot::Main()
{
    for (const auto& handle : Shown())
        if (UiRoot* root = handle.Get(); root && !root->overlay)
            return root;
    return nullptr;
}

void UiRoot::ReadFields(FieldReader& fields)
{
    Component::ReadFields(fields);
    fields.Read("overlay", overlay);
}

void UiRoot::WriteFields(FieldWriter& fields) const
{
    Component::WriteFields(fields);
    fields.Write("overlay", overlay);
}

void UiRoot::Reset() { Shown().clear(); }

void UiRoot::OnShown()
{
    Shown().emplace_back(this);
    lastScreenSize = Device::ScreenSize();
}

void UiRoot::OnHidden()
{
    auto& roots = Shown();
    std::erase_if(roots, [this](const Handle<UiRoot>& h) { return !h || h.Get() == this; });
}

} // namespace engine
