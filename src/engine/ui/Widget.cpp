/*
 * Keeps a widget's size, pivot, colour, depth and anchor, and derives from them where it lies,
 * what it draws and whether a screen point hits it. LocalRect is the base of the world corners and
 * the hit test; it takes the size through Size, which first lets a derived type refresh it. Panel
 * and root are not stored but looked up from the object on each call, so they follow the object
 * when its parents change. Derived types supply their drawing through FillQuads.
 */
#include "engine/ui/Widget.h"

#include "engine/base/CachedCast.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiPointerHandler.h"
#include "engine/ui/UiRoot.h"

namespace engine {

Vec2 Widget::Size() const
{
    RefreshSize();
    return size;
}

void Widget::SetSize(Vec2 newSize)
{
    // Setting the same size again does nothing, so SizeChanged runs only on a real change.
    if (newSize == size)
        return;
    size = newSize;
    SizeChanged();
}

void Widget::SetColor(Rgba value) { color = value; }

bool Widget::TakesHits() const
{
    if (blocksInput)
        return true;
    // A disabled handler does not count, so switching off a button also stops its widget taking
    // hits, unless blocksInput is set.
    for (const auto& component : Object().Components())
        if (CachedCast<const UiPointerHandler>(component.get()) && component->Enabled())
            return true;
    return false;
}

void Widget::SetAnchor(Anchor value)
{
    anchor = value;
    UpdateAnchor();
}

void Widget::UpdateAnchor()
{
    if (anchor.point == AnchorPoint::None)
        return;
    // Without a root the anchor is only stored; OnShown applies it later.
    const UiRoot* root = GetRoot();
    if (!root)
        return;
    Node& node = GetNode();
    const Node& rootNode = root->GetNode();
    // The anchor decides x and y only: the node's z in the root's space is kept, and the result is
    // turned back into world space.
    const float z = rootNode.InverseTransformPoint(node.Position()).z;
    const Vec2 target = UiRoot::AnchorPosition(anchor.point) + anchor.offset;
    node.SetPosition(rootNode.TransformPoint(Vec3(target, z)));
}

Panel* Widget::GetPanel() const { return Object().GetComponentInParent<Panel>(); }

UiRoot* Widget::GetRoot() const { return Object().GetComponentInParent<UiRoot>(); }

int Widget::EffectiveDepth() const
{
    const Panel* panel = GetPanel();
    // Depth 15 in a panel of depth 2 gives 2015. Panels stay apart only while widget depths differ
    // by less than 1000: depth 1000 in panel 0 ties with depth 0 in panel 1.
    return (panel ? panel->Depth() : 0) * 1000 + depth;
}

float Widget::FinalAlpha() const
{
    const Panel* panel = GetPanel();
    return color.a * (panel ? panel->FinalAlpha() : 1.0f);
}

// Panels fade a widget through alpha alone; red, green and blue stay its own.
Rgba Widget::FinalColor() const { return {color.r, color.g, color.b, FinalAlpha()}; }

bool Widget::IsVisible() const { return IsActiveAndEnabled() && FinalAlpha() > 0.001f; }

UiRect Widget::LocalRect() const
{
    const Vec2 extent = Size();
    // A 100 x 40 widget with pivot (0, 1) spans (0, -40) to (100, 0), so it hangs below and to the
    // right of its node.
    const Vec2 min = -pivot * extent;
    return {min, min + extent};
}

std::array<Vec3, 4> Widget::WorldCorners() const
{
    const UiRect r = LocalRect();
    const Node& node = GetNode();
    return {node.TransformPoint(Vec3(r.min.x, r.min.y, 0)), node.TransformPoint(Vec3(r.min.x, r.max.y, 0)),
        node.TransformPoint(Vec3(r.max.x, r.max.y, 0)), node.TransformPoint(Vec3(r.max.x, r.min.y, 0))};
}

bool Widget::ContainsScreenPoint(Vec2 pixels) const
{
    const UiRoot* root = GetRoot();
    if (!root)
        return false;
    const Vec3 world = root->ScreenToWorld(pixels);
    const Vec3 local = GetNode().InverseTransformPoint(world);
    if (!LocalRect().Contains(Vec2(local)))
        return false;
    for (const Panel* panel = GetPanel(); panel; panel = panel->ParentPanel())
        if (!panel->Contains(world))
            return false;
    return true;
}

std::vector<UiQuad> Widget::Quads() const
{
    std::vector<UiQuad> quads;
    FillQuads(quads);
    return quads;
}

UiQuad Widget::MakeQuad(const UiRect& rect, const UiRect& uv, Rgba quadColor)
{
    UiQuad quad;
    // Both lists run bottom-left, top-left, top-right, bottom-right, so each corner meets its own
    // texture coordinate.
    quad.position = {rect.min, Vec2(rect.min.x, rect.max.y), rect.max, Vec2(rect.max.x, rect.min.y)};
    quad.uv = {uv.min, Vec2(uv.min.x, uv.max.y), uv.max, Vec2(uv.max.x, uv.min.y)};
    quad.color = quadColor;
    return quad;
}

void Widget::OnShown() { UpdateAnchor(); }

void Widget::ReadFields(FieldReader& f)
{
    // Width and height are set in one call, so SizeChanged runs at most once, and before the
    // fields below are read.
    Vec2 newSize = size;
    f.Read("width", newSize.x);
    f.Read("height", newSize.y);
    SetSize(newSize);
    f.Read("pivot", pivot);
    f.Read("depth", depth);
    Rgba newColor = color;
    f.Read("color", newColor);
    // Read after the colour, so a separate alpha wins over the colour's own.
    f.Read("alpha", newColor.a);
    SetColor(newColor);
    f.Read("blocksInput", blocksInput);
    // This only stores the anchor; the node moves when UpdateAnchor next runs.
    f.ReadObject("anchor", [this](FieldReader& a) {
        a.ReadEnum("point", anchor.point,
            {{"None", AnchorPoint::None}, {"TopLeft", AnchorPoint::TopLeft}, {"Top", AnchorPoint::Top},
                {"TopRight", AnchorPoint::TopRight}, {"Left", AnchorPoint::Left}, {"Center", AnchorPoint::Center},
                {"Right", AnchorPoint::Right}, {"BottomLeft", AnchorPoint::BottomLeft}, {"Bottom", AnchorPoint::Bottom},
                {"BottomRight", AnchorPoint::BottomRight}});
        a.Read("offset", anchor.offset);
    });
}

void Widget::WriteFields(FieldWriter& f) const
{
    f.Write("width", size.x);
    f.Write("height", size.y);
    f.Write("pivot", pivot);
    f.Write("depth", depth);
    f.Write("color", color);
    f.Write("blocksInput", blocksInput);
    // No anchor entry stands for None, the default, so the table below has no name for it. The
    // other names must match those in ReadFields.
    if (anchor.point == AnchorPoint::None)
        return;
    f.WriteObject("anchor", [this](FieldWriter& a) {
        a.WriteEnum("point", anchor.point,
            {{"TopLeft", AnchorPoint::TopLeft}, {"Top", AnchorPoint::Top}, {"TopRight", AnchorPoint::TopRight},
                {"Left", AnchorPoint::Left}, {"Center", AnchorPoint::Center}, {"Right", AnchorPoint::Right},
                {"BottomLeft", AnchorPoint::BottomLeft}, {"Bottom", AnchorPoint::Bottom}, {"BottomRight", AnchorPoint::BottomRight}});
        a.Write("offset", anchor.offset);
    });
}

} // namespace engine
