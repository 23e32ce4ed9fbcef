/*
 * Resizes the sprite on its object to fit behind a label's printed text, with margins, and can
 * centre it on that text. The label is the one referenced or, failing that, the one on the parent
 * object.
 */
#include "globe/AutoSizeTextShadow.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

#include <cmath>

namespace game {

void AutoSizeTextShadow::AutoSizeNow(bool force)
{
    const engine::Label* text = label.Get();
    if (!text)
        if (const engine::Node* parent = Object().GetNode().Parent())
            text = parent->Object().GetComponent<engine::Label>();
    // Only the text is compared, so a change of margins or scale needs force.
    if (!text || (!force && text->Text() == lastText))
        return;
    auto* sprite = Object().GetComponent<engine::Sprite>();
    if (!sprite)
        return;
    const engine::Vec2 printed = text->PrintedSize();
    const engine::Vec4 border = sprite->Border(); // left, bottom, right, top
    const engine::Vec3 scale = Object().GetNode().LocalScale();
    // Halves go to the even unit, so a size exactly between two units does not drift upwards.
    const float width = std::nearbyint(
        (margin_times_x * (printed.x + border.x + border.z) + 2 * margin_plus_x) / scale.x);
    const float height = std::nearbyint(
        (margin_times_y * (printed.y + border.y + border.w) + 2 * margin_plus_y) / scale.y);
    sprite->SetSize({width, height});
    if (applyPos) {
        const engine::Vec2 pivot = text->Pivot();
        // Moves from the label's pivot to the middle of the text; a left pivot of 0 shifts the
        // sprite right by half the width.
        Object().GetNode().SetLocalPosition({-printed.x * (pivot.x - 0.5f), -printed.y * (pivot.y - 0.5f), 0});
    }
    // Stored only after sizing, so a call that returned early is tried again.
    lastText = text->Text();
}

void AutoSizeTextShadow::ReadFields(engine::FieldReader& f)
{
    f.Ref("label", label);
    f.Read("margin_plus_x", margin_plus_x);
    f.Read("margin_plus_y", margin_plus_y);
    f.Read("margin_times_x", margin_times_x);
    f.Read("margin_times_y", margin_times_y);
    f.Read("applyPos", applyPos);
}

void AutoSizeTextShadow::WriteFields(engine::FieldWriter& f) const
{
    f.Ref("label", label);
    f.Write("margin_plus_x", margin_plus_x);
    f.Write("margin_plus_y", margin_plus_y);
    f.Write("margin_times_x", margin_times_x);
    f.Write("margin_times_y", margin_times_y);
    f.Write("applyPos", applyPos);
}

} // namespace game
