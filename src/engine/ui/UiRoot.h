#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Widget.h"

#include <vector>

namespace engine {

// The top of a widget tree, and its UI camera: an orthographic view of the root's plane with the
// origin at the screen centre and 1536 units for the screen height, the same scale across, y up.
// Widget positions are positions in the root's space, in UI units.
class UiRoot : public Component {
public:
    static constexpr float ReferenceHeight = 1536;

    // Screen pixels (origin bottom-left) to UI units and back, for the current screen size.
    static Vec2 ScreenToUi(Vec2 pixels);
    static Vec2 UiToScreen(Vec2 ui);
    static float UnitsPerPixel();
    // The screen's size in UI units: (1536 × width / height, 1536).
    static Vec2 ScreenSizeUi();
    // One of the nine anchor points of the screen in UI units; the centre for None.
    static Vec2 AnchorPosition(Widget::AnchorPoint point);

    // The UI camera's conversions between screen pixels and world positions on the root's plane.
    Vec3 ScreenToWorld(Vec2 pixels) const;
    Vec2 WorldToScreen(Vec3 world) const;
    Vec3 UiToWorld(Vec2 ui) const;
    Vec2 WorldToUi(Vec3 world) const;

    // The visible widgets below the root in drawing order: by effective depth, ties in tree order.
    std::vector<Widget*> DrawOrder() const;
    // Re-anchors every active widget below when the screen size changed since the last call.
    void Refresh();
    void UpdateAnchors();

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

    // An overlay root (a canvas layer's) is drawn after every other root and takes hits before them.
    bool Overlay() const { return overlay; }
    void SetOverlay(bool value) { overlay = value; }

    // The shown roots, in the order they were shown, overlays last; Main is the first root that is no
    // overlay (null when none).
    static std::vector<UiRoot*> Roots();
    // The same into the caller's list, emptied first.
    static void Roots(std::vector<UiRoot*>& roots);
    static UiRoot* Main();
    static void Reset();

protected:
    void OnShown() override;
    void OnHidden() override;
    void Tick() override { Refresh(); }

private:
    Vec2 lastScreenSize {0, 0};
    bool overlay = false;
};

} // namespace engine
