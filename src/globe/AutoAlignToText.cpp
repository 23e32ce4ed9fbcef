#include "globe/AutoAlignToText.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

namespace game {

namespace {

using Mode = AutoAlignToText::AlignMode;

const std::initializer_list<std::pair<std::string_view, Mode>> ModeNames {
    {"LEFT", Mode::LEFT}, {"RIGHT", Mode::RIGHT}, {"TOP", Mode::TOP}, {"BOTTOM", Mode::BOTTOM}};

} // namespace

void AutoAlignToText::RefreshNow()
{
    const engine::Label* label = labelAlignTo.Get();
    if (!label)
        return;
    engine::Node& node = Object().GetNode();
    const engine::Vec3 own = node.Position();
    const auto corners = label->WorldCorners(); // bottom-left, top-left, top-right, bottom-right
    float x = own.x;
    if (alignMode == Mode::LEFT)
        x = corners[0].x;
    else if (alignMode == Mode::RIGHT)
        x = corners[2].x;
    const engine::Vec3 target(x, own.y, own.z);
    const engine::Node* parent = node.Parent();
    node.SetLocalPosition((parent ? parent->InverseTransformPoint(target) : target) + offset);
}

void AutoAlignToText::ReadFields(engine::FieldReader& f)
{
    f.Ref("labelAlignTo", labelAlignTo);
    f.ReadEnum("alignMode", alignMode, ModeNames);
    f.Read("offset", offset);
}

void AutoAlignToText::WriteFields(engine::FieldWriter& f) const
{
    f.Ref("labelAlignTo", labelAlignTo);
    f.WriteEnum("alignMode", alignMode, ModeNames);
    f.Write("offset", offset);
}

} // namespace game
