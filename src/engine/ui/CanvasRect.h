#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

// A rectangle laid out inside its parent's: its corners sit at the anchor range (fractions of the
// parent's rectangle, anchorMin for the lower-left corner, anchorMax for the upper-right) plus the
// corner offsets, in canvas units. The node goes to the rectangle's pivot, and a widget on the same
// object takes the rectangle's size and pivot, so the widget toolkit draws and hits it. Each change
// lays out this rectangle and those below it at once.
class CanvasRect : public Component {
public:
    Vec2 AnchorMin() const { return anchorMin; }
    Vec2 AnchorMax() const { return anchorMax; }
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 Pivot() const { return pivot; }
    void SetPivot(Vec2 value);
    // The lower-left corner's offset from its anchor, and the upper-right corner's from its own.
    Vec2 OffsetMin() const { return offsetMin; }
    Vec2 OffsetMax() const { return offsetMax; }
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);
    // The pivot's offset from the anchors' point under it; moving it moves both corners.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 value);
    // The size beyond the anchor range: offsetMax − offsetMin.
    Vec2 SizeDelta() const { return offsetMax - offsetMin; }
    void SetSizeDelta(Vec2 value);

    // The rectangle in the node's own space (the pivot is the origin), as last laid out.
    UiRect Rect() const;
    Vec2 Size() const { return size; }
    // The rectangle this one is laid out in: the nearest CanvasRect above, null at a canvas.
    CanvasRect* ParentRect() const;

    // Lays out this rectangle and every rectangle below it.
    void Apply();

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    void OnShown() override { Apply(); }
    // Places the node and sizes the widget for a rectangle of size with its pivot at at.
    void Place(Vec2 at, Vec2 newSize);
    virtual void Layout();

private:
    Vec2 anchorMin {0.5f, 0.5f};
    Vec2 anchorMax {0.5f, 0.5f};
    Vec2 pivot {0.5f, 0.5f};
    Vec2 offsetMin {-50, -50};
    Vec2 offsetMax {50, 50};
    Vec2 size {100, 100};
};

} // namespace engine
