/*
 * Moves the departure name of a ticket along a path worked out from the printed widths of both
 * names. Progress is set through fields, an animation track or directly; Tick notices a change of
 * progress or of widths and calls RefreshPosition.
 */
#include "quiz/TicketController.h"

#include "globe/AutoAlignToText.h"

#include "engine/base/Math.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <algorithm>

namespace game {

void TicketController::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("labelDeparture", labelDeparture);
    fields.Ref("labelDestination", labelDestination);
    fields.Read("progress", progress);
}

void TicketController::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("labelDeparture", labelDeparture);
    fields.Ref("labelDestination", labelDestination);
    fields.Write("progress", progress);
}

bool TicketController::SetAnimatedFloat(std::string_view property, float value)
{
    // False tells the caller that the track belongs to something else. The value is stored as
    // given; Tick clamps it.
    if (property != "progress")
        return false;
    progress = value;
    return true;
}

void TicketController::Tick()
{
    // Both values are compared with those of the last refresh, so an unchanged ticket costs no
    // layout work.
    if (progress == lastProgress && NameWidths() == lastWidths)
        return;
    progress = std::clamp(progress, 0.0f, 1.0f);
    RefreshPosition();
    lastProgress = progress;
}

engine::Vec2 TicketController::NameWidths() const
{
    const engine::Label* departure = labelDeparture.Get();
    const engine::Label* destination = labelDestination.Get();
    // One missing label makes both widths 0, which equals the starting value of lastWidths and so
    // triggers no refresh by itself.
    return departure && destination ? engine::Vec2(departure->PrintedSize().x, destination->PrintedSize().x)
                                    : engine::Vec2(0, 0);
}

void TicketController::RefreshPosition()
{
    engine::Label* departure = labelDeparture.Get();
    const engine::Label* destination = labelDestination.Get();
    if (!departure || !destination)
        return;
    lastWidths = NameWidths();
    const float a = lastWidths.x;
    const float b = lastWidths.y;
    const float w = a + b + Gap;
    // Widths 200 and 100 give w = 420. At p1 the departure's centre is -110, so the pair spans
    // -210 to 210; at p2 it is -270, which leaves the destination centred at 0.
    const engine::Vec3 p1(a / 2 - w / 2, 0, 0);
    const engine::Vec3 p2(b / 2 + a / 2 - w, 0, 0);
    // Two legs of half the progress each: with those widths 0.25 gives -55 and 0.75 gives -190.
    const engine::Vec3 at = progress < 0.5f ? engine::math::Lerp(engine::Vec3(0), p1, 2 * progress)
                                            : engine::math::Lerp(p1, p2, 2 * progress - 1);
    departure->GetNode().SetLocalPosition(at);
    // Runs after the label has moved, so aligned children follow its new place and not the
    // previous one.
    for (AutoAlignToText* align : Object().GetComponentsInChildren<AutoAlignToText>())
        align->RefreshNow();
}

} // namespace game
