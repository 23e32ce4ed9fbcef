#include "engine/ui/Panel.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRoot.h"

namespace engine {

float Panel::FinalAlpha() const
{
    float product = alpha;
    for (const Panel* p = ParentPanel(); p; p = p->ParentPanel())
        product *= p->alpha;
    return product;
}

Panel* Panel::ParentPanel() const
{
    const Node* parent = GetNode().Parent();
    return parent ? parent->Object().GetComponentInParent<Panel>() : nullptr;
}

void Panel::SetClipRect(Vec2 center, Vec2 size)
{
    clipCenter = center;
    clipSize = size;
}

bool Panel::Contains(Vec3 world) const
{
    return !clipping || ClipRect().Contains(Vec2(GetNode().InverseTransformPoint(world)));
}

std::array<Vec3, 4> Panel::WorldCorners() const
{
    if (clipping) {
        const UiRect r = ClipRect();
        const Node& node = GetNode();
        return {node.TransformPoint(Vec3(r.min.x, r.min.y, 0)), node.TransformPoint(Vec3(r.min.x, r.max.y, 0)),
            node.TransformPoint(Vec3(r.max.x, r.max.y, 0)), node.TransformPoint(Vec3(r.max.x, r.min.y, 0))};
    }
    const UiRoot* root = Object().GetComponentInParent<UiRoot>();
    const Vec2 half = UiRoot::ScreenSizeUi() * 0.5f;
    const auto corner = [root](Vec2 ui) { return root ? root->UiToWorld(ui) : Vec3(ui, 0); };
    return {corner(-half), corner({-half.x, half.y}), corner(half), corner({half.x, -half.y})};
}

void Panel::ReadFields(FieldReader& f)
{
    f.Read("depth", depth);
    f.Read("alpha", alpha);
    f.Read("clipping", clipping);
    f.Read("clipCenter", clipCenter);
    f.Read("clipSize", clipSize);
}

void Panel::WriteFields(FieldWriter& f) const
{
    f.Write("depth", depth);
    f.Write("alpha", alpha);
    f.Write("clipping", clipping);
    f.Write("clipCenter", clipCenter);
    f.Write("clipSize", clipSize);
}

} // namespace engine
