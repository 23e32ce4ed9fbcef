#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

#include <array>

namespace engine {

// Groups the widgets on its object and below (down to the next panel): their draw order starts at
// the panel's depth, and the panel's alpha multiplies theirs and that of the panels below it. A
// clipping panel shows and hits only what lies inside its clip rectangle (a scroll view's window).
class Panel : public Component {
public:
    int Depth() const { return depth; }
    void SetDepth(int value) { depth = value; }
    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value; }
    // This alpha times every panel's above it.
    float FinalAlpha() const;
    Panel* ParentPanel() const;

    bool Clipping() const { return clipping; }
    void SetClipping(bool value) { clipping = value; }
    // The clip rectangle in the node's space.
    UiRect ClipRect() const { return UiRect::FromPositionSize(clipCenter - clipSize * 0.5f, clipSize); }
    void SetClipRect(Vec2 center, Vec2 size);
    // Whether a world point lies inside the clip rectangle (always, without clipping).
    bool Contains(Vec3 world) const;
    // The visible area's corners in world space (bottom-left, top-left, top-right, bottom-right): the
    // clip rectangle, or the whole screen of the panel's UiRoot without clipping.
    std::array<Vec3, 4> WorldCorners() const;

    void ReadFields(FieldReader& fields) override;
    void WriteFields(FieldWriter& fields) const override;

private:
    int depth = 0;
    float alpha = 1;
    bool clipping = false;
    Vec2 clipCenter {0, 0};
    Vec2 clipSize {0, 0};
};

} // namespace engine
