/*
 * Places streak markers on the globe and decides how a tapped one pays. AddStreakPoint takes a
 * switched-off marker or copies the template, and SetStreakPoint stands it up and records it in
 * activeStreaks and the line. A tap comes back through StartStreakPickup, which pays a lone marker
 * itself and leaves several to Page_CutScene.
 */
#include "progression/StreakController.h"

#include "progression/Streak.h"

#include "missions/Page_CutScene.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

void StreakController::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("streakOrig", streakOrig);
    fields.Ref("lineRenderer", lineRenderer);
}

void StreakController::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("streakOrig", streakOrig);
    fields.Ref("lineRenderer", lineRenderer);
}

void StreakController::OnBegin()
{
    instance = this;
    if (streakOrig)
        streakOrig->Object().SetActive(false);
}

void StreakController::OnRemoved()
{
    // Another controller may have taken over the instance by now, and its registration must
    // survive this one's removal.
    if (instance == this)
        instance = nullptr;
}

Streak* StreakController::FindHiddenMarker() const
{
    for (Streak* marker : Object().GetComponentsInChildren<Streak>(true))
        if (!marker->Object().ActiveSelf())
            return marker;
    return nullptr;
}

Streak* StreakController::AddStreakPoint(engine::Vec3 pos, City* city)
{
    Streak* marker = FindHiddenMarker();
    if (!marker && streakOrig)
        if (engine::SceneObject* copy = engine::Resources::Instantiate(streakOrig->Object(), &GetNode()))
            marker = copy->GetComponent<Streak>();
    if (!marker) {
        // The error is logged once per controller, but null comes back on each failed call, so
        // callers have to handle it.
        if (!missingTemplateLogged)
            engine::Log::Error("StreakController: no marker template, so right first-try answers pay their coin");
        missingTemplateLogged = true;
        return nullptr;
    }
    SetStreakPoint(*marker, pos);
    marker->city = city;
    return marker;
}

void StreakController::SetStreakPoint(Streak& s, engine::Vec3 pos)
{
    s.Object().SetActive(true);
    engine::Node& node = s.GetNode();
    node.SetPosition(pos);
    // Up points away from the origin, the globe's centre: a marker at (0, 5, 0) gets the up
    // direction (0, 1, 0). A position at the origin has no direction to normalize, so the marker
    // keeps its rotation.
    if (engine::math::Length(pos) > 0)
        node.SetUp(engine::math::Normalized(pos));
    node.SetLocalScale(engine::Vec3(1));
    if (auto* anim = s.Object().GetComponent<engine::Animation>()) {
        anim->Play("streak_popup");
        anim->Sample();
        anim->PlayQueued("streak_rotate");
    }
    activeStreaks.emplace_back(&s);
    if (lineRenderer)
        lineRenderer->AddPoint(pos);
}

Streak* StreakController::FindStreakByPivot(const engine::Node& node) const
{
    for (const auto& marker : activeStreaks)
        if (marker && &marker->GetNode() == &node)
            return marker.Get();
    return nullptr;
}

void StreakController::DropCollected()
{
    // Goes by the handle alone; whether the marker is switched on plays no part.
    std::erase_if(activeStreaks, [](const engine::Handle<Streak>& s) { return !s; });
}

int StreakController::CountActive() const
{
    return int(std::count_if(activeStreaks.begin(), activeStreaks.end(), [](const auto& s) { return bool(s); }));
}

void StreakController::StartStreakPickup(Streak& s)
{
    // Has to come before the size check: an empty handle beside the tapped marker would make two
    // entries and send a lone marker to the cut-scene.
    DropCollected();
    // A tap on a marker that is no longer listed, such as one already paid, ends here and pays
    // nothing twice.
    if (std::find(activeStreaks.begin(), activeStreaks.end(), engine::Handle<Streak>(&s)) == activeStreaks.end())
        return;
    // The search above found s in the list, so a single entry can only be s, and clearing the
    // whole list removes just that marker.
    if (activeStreaks.size() == 1) {
        s.Collect(LonePayout, std::to_string(LonePayout));
        activeStreaks.clear();
        return;
    }
    Page_CutScene::StartStreakComplete();
}

} // namespace game
