/*
 * Finds or builds a button's invisible touch zone when the component is created, and stores the
 * zone's size in the scene's fields. Each part is added only where it is missing, so a zone
 * already in the scene is completed, not duplicated.
 */
#include "services/crosspromo/ButtonHitZone.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasRect.h"
#include "engine/ui/PointerRelay.h"
#include "engine/ui/Widget.h"

namespace TXP {

void ButtonHitZone::OnCreate()
{
    engine::Node* found = GetNode().Find(ZoneName);
    engine::SceneObject* zone = found ? &found->Object() : nullptr;
    if (!zone) {
        // Width and height are applied only here; a zone that was found keeps its own rectangle.
        // Both anchors sit at the button's centre, so the size delta is the zone's full size.
        zone = &engine::SceneObject::Create(ZoneName, &GetNode());
        zone->GetNode().SetLocalScale({1, 1, 1});
        auto& rect = zone->AddComponent<engine::CanvasRect>();
        zone->AddComponent<engine::Widget>();
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetAnchoredPosition({0, 0});
        rect.SetSizeDelta({width, height});
    }
    auto* target = zone->GetComponent<engine::Widget>();
    if (!target)
        target = &zone->AddComponent<engine::Widget>();
    // Drawn by nothing: a plain widget has no quads.
    target->SetBlocksInput(true);
    // A relay already on the zone keeps the target it has.
    if (!zone->GetComponent<engine::PointerRelay>())
        zone->AddComponent<engine::PointerRelay>().SetTarget(&Object());
}

void ButtonHitZone::ReadFields(engine::FieldReader& f)
{
    Component::ReadFields(f);
    f.Read("width", width);
    f.Read("height", height);
}

void ButtonHitZone::WriteFields(engine::FieldWriter& f) const
{
    Component::WriteFields(f);
    f.Write("width", width);
    f.Write("height", height);
}

} // namespace TXP
