#include "engine/ui/CanvasRect.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

void ApplyBelow(const Node& node)
{
    for (const Node* child : node.Children()) {
        if (auto* rect = child->Object().GetComponent<CanvasRect>())
            rect->Apply();
        else
            ApplyBelow(*child);
    }
}

} // namespace

void CanvasRect::SetAnchors(Vec2 min, Vec2 max)
{
    anchorMin = min;
    anchorMax = max;
    Apply();
}

void CanvasRect::SetPivot(Vec2 value)
{
    pivot = value;
    Apply();
}

void CanvasRect::SetOffsetMin(Vec2 value)
{
    offsetMin = value;
    Apply();
}

void CanvasRect::SetOffsetMax(Vec2 value)
{
    offsetMax = value;
    Apply();
}

Vec2 CanvasRect::AnchoredPosition() const { return offsetMin + SizeDelta() * pivot; }

void CanvasRect::SetAnchoredPosition(Vec2 value)
{
    const Vec2 move = value - AnchoredPosition();
    offsetMin += move;
    offsetMax += move;
    Apply();
}

void CanvasRect::SetSizeDelta(Vec2 value)
{
    const Vec2 at = AnchoredPosition();
    offsetMin = at - value * pivot;
    offsetMax = at + value * (Vec2(1) - pivot);
    Apply();
}

UiRect CanvasRect::Rect() const { return UiRect::FromPositionSize(-size * pivot, size); }

CanvasRect* CanvasRect::ParentRect() const
{
    const Node* parent = GetNode().Parent();
    return parent ? parent->Object().GetComponentInParent<CanvasRect>() : nullptr;
}

void CanvasRect::Apply()
{
    Layout();
    ApplyBelow(GetNode());
}

void CanvasRect::Layout()
{
    const CanvasRect* parent = ParentRect();
    if (!parent)
        return;
    const UiRect outer = parent->Rect();
    const Vec2 outerSize = outer.max - outer.min;
    const Vec2 lo = outer.min + anchorMin * outerSize + offsetMin;
    const Vec2 hi = outer.min + anchorMax * outerSize + offsetMax;
    Place(lo + (hi - lo) * pivot, hi - lo);
}

void CanvasRect::Place(Vec2 at, Vec2 newSize)
{
    size = newSize;
    Node& node = GetNode();
    node.SetLocalPosition({at.x, at.y, node.LocalPosition().z});
    if (auto* widget = GetComponent<Widget>()) {
        widget->SetPivot(pivot);
        widget->SetSize(size);
    }
}

void CanvasRect::ReadFields(FieldReader& f)
{
    Component::ReadFields(f);
    f.Read("anchorMin", anchorMin);
    f.Read("anchorMax", anchorMax);
    f.Read("pivot", pivot);
    f.Read("offsetMin", offsetMin);
    f.Read("offsetMax", offsetMax);
}

void CanvasRect::WriteFields(FieldWriter& f) const
{
    Component::WriteFields(f);
    f.Write("anchorMin", anchorMin);
    f.Write("anchorMax", anchorMax);
    f.Write("pivot", pivot);
    f.Write("offsetMin", offsetMin);
    f.Write("offsetMax", offsetMax);
}

} // namespace engine
