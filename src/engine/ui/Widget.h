#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiQuad.h"
#include "engine/ui/UiRect.h"

#include <array>
#include <vector>

namespace engine {

class Panel;
class UiRoot;

// A rectangle of the user interface on its object's node. The node's position (in UI units below
// a UiRoot) is the widget's pivot point; the rectangle extends from it by width, height and pivot
// (0 at the left or bottom edge, 1 at the right or top). A plain Widget draws nothing: it serves as
// a hit box or a layout frame; Label, Sprite and UiTexture draw.
class Widget : public Component {
public:
    // One of the nine points of the screen that an anchored widget keeps its offset from.
    enum class AnchorPoint { None, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
    struct Anchor {
        AnchorPoint point = AnchorPoint::None;
        Vec2 offset {0, 0}; // UI units from that point to the widget's node
    };

    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    Vec2 Size() const;
    void SetWidth(float width) { SetSize({width, size.y}); }
    void SetHeight(float height) { SetSize({size.x, height}); }
    void SetSize(Vec2 newSize);

    Vec2 Pivot() const { return pivot; }
    void SetPivot(Vec2 value) { pivot = value; }

    // The order within the widget's panel; see EffectiveDepth.
    int Depth() const { return depth; }
    void SetDepth(int value) { depth = value; }

    Rgba Color() const { return color; }
    void SetColor(Rgba value);
    float Alpha() const { return color.a; }
    void SetAlpha(float alpha) { SetColor({color.r, color.g, color.b, alpha}); }

    // A widget takes pointer hits when it blocks input, or when a component on its object handles
    // the pointer (Button, Toggle, ScrollView, ...).
    bool BlocksInput() const { return blocksInput; }
    void SetBlocksInput(bool value) { blocksInput = value; }
    bool TakesHits() const;

    const Anchor& GetAnchor() const { return anchor; }
    void SetAnchor(Anchor value);
    // Moves an anchored widget to its point of the current screen (done when shown and whenever the
    // screen size changes).
    void UpdateAnchor();

    // The nearest panel on this object or above it, and the UiRoot the widget lives under.
    Panel* GetPanel() const;
    UiRoot* GetRoot() const;
    // Panel depth × 1000 + widget depth: higher is drawn later and hit first.
    int EffectiveDepth() const;
    // The widget's alpha times the alphas of its panel and every panel above it.
    float FinalAlpha() const;
    Rgba FinalColor() const;
    // Active, enabled and not fully transparent.
    bool IsVisible() const;

    // The rectangle in the node's own space: the pivot is the origin.
    UiRect LocalRect() const;
    // Bottom-left, top-left, top-right, bottom-right in world space.
    std::array<Vec3, 4> WorldCorners() const;
    // Whether a screen point (pixels) falls on the widget and inside every clipping panel above it.
    bool ContainsScreenPoint(Vec2 pixels) const;

    // What a renderer draws, in the node's space, with the final colours.
    std::vector<UiQuad> Quads() const;

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

protected:
    // Applies the anchor; a widget type that overrides it calls it.
    void OnShown() override;
    virtual void FillQuads(std::vector<UiQuad>& /*out*/) const {}
    // Called after width or height changed through SetSize.
    virtual void SizeChanged() {}
    // Lets a widget whose size follows its content (a label) bring the size up to date first.
    virtual void RefreshSize() const {}
    // Sets the size without calling SizeChanged.
    void AssignSize(Vec2 newSize) const { size = newSize; }
    // A quad covering rect with texture coordinates uv (both in the same orientation).
    static UiQuad MakeQuad(const UiRect& rect, const UiRect& uv, Rgba color);

private:
    mutable Vec2 size {100, 100};
    Vec2 pivot {0.5f, 0.5f};
    int depth = 0;
    Rgba color {1, 1, 1, 1};
    bool blocksInput = false;
    Anchor anchor;
};

} // namespace engine
