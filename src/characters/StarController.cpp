/*
 * Hands out stars from a fixed pool and collects them when their time is up. OnBegin fills the
 * static unusedStars list, the spawn calls move stars from it to activeStars, and the lookups,
 * HideAllCoins and Tick work on activeStars. Both lists hold plain pointers that own nothing, so
 * OnRemoved empties them when the current controller goes.
 */
#include "characters/StarController.h"

#include "characters/Pickup.h"
#include "characters/Star.h"

#include "world/GeoPos.h"

#include "core/GameState.h"

#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

// Takes the first star in the pool, or returns null when none is left, so callers must check. The
// timer and the pivot are left as they were; the two wrappers set them afterwards.
Star* StarController::SpawnStar(const GeoPos& geopos)
{
    if (unusedStars.empty())
        return nullptr;
    Star* star = unusedStars.front();
    unusedStars.erase(unusedStars.begin());
    star->geopos = geopos;
    star->GetNode().SetPositionAndRotation(geopos.GetWorldPos(), geopos.GetOrientationXZ());
    star->Object().SetActive(true);
    star->state = Star::State::IDLE;
    star->SetColor(false);
    star->value = 1;
    activeStars.push_back(star);
    return star;
}

Star* StarController::SpawnStarFromGround(const GeoPos& geopos, engine::SceneObject* rotate_around_pivot, bool wide)
{
    Star* star = SpawnStar(geopos);
    if (!star)
        return nullptr;
    star->pivotRotateAround = rotate_around_pivot;
    star->rotateWide = wide;
    Pickup::Play(star->Anim(), "groundstar_popup", "groundstar_rotate");
    Pickup::Sound("SND_STAR_POPUP");
    star->autoCollectTimer = AutoCollectSeconds;
    return star;
}

Star* StarController::SpawnStarAbovePlayer(const GeoPos& geopos, engine::SceneObject* rotate_around_pivot)
{
    Star* star = SpawnStar(geopos);
    if (!star)
        return nullptr;
    star->pivotRotateAround = rotate_around_pivot;
    Pickup::Play(star->Anim(), "groundstar_popup_above_player", "groundstar_rotate");
    star->autoCollectTimer = AutoCollectSeconds;
    return star;
}

void StarController::HideAllCoins()
{
    // Dissolve must not take stars out of activeStars, as that would break this walk.
    for (Star* star : activeStars)
        star->Dissolve();
}

Star* StarController::FindStarByPivot(const engine::Node& pivot)
{
    for (Star* star : activeStars)
        if (&star->GetNode() == &pivot)
            return star;
    return nullptr;
}

Star* StarController::FindStarAtScreenPos(engine::Vec3 screen_pos, float max_dist)
{
    const auto ray = Pickup::ScreenRay(screen_pos);
    if (!ray)
        return nullptr;
    // The first match in spawn order wins, even if a later star lies nearer to the ray.
    for (Star* star : activeStars)
        if (star->Object().ActiveInHierarchy() &&
            Pickup::NearRay(*ray, Pickup::Cylinder(star->Object()).GetNode().Position(), max_dist))
            return star;
    return nullptr;
}

void StarController::OnStarHitInterface(const engine::Node& starPivot)
{
    // A star no longer in activeStars gives neither sound nor credit.
    if (!FindStarByPivot(starPivot))
        return;
    Pickup::Sound("SND_STAR_CASH");
    GameState::AddStars(1, false);
}

void StarController::Unplace(Star& star)
{
    const auto it = std::find(activeStars.begin(), activeStars.end(), &star);
    if (it != activeStars.end())
        activeStars.erase(it);
}

void StarController::Reset()
{
    self = nullptr;
    activeStars.clear();
    unusedStars.clear();
}

void StarController::ReadFields(engine::FieldReader& fields)
{
    fields.Read("colorGreen", colorGreen);
    fields.Read("colorGold", colorGold);
}

void StarController::OnBegin()
{
    for (engine::Node* child : GetNode().Children())
        if (Star* star = child->Object().GetComponent<Star>())
            unusedStars.push_back(star);
    self = this;
}

void StarController::Tick()
{
    const float dt = engine::Time::deltaTime;
    for (Star* star : activeStars) {
        // A timer at zero or below is not running, so an expired star is not collected again. With
        // frames of 0.2 seconds, 0.5 goes to 0.3, 0.1 and -0.1, and the star is collected on the
        // third.
        if (star->autoCollectTimer <= 0)
            continue;
        star->autoCollectTimer -= dt;
        if (star->autoCollectTimer <= 0) {
            // Collecting takes the star out of the list being walked; the rest count down next frame.
            star->Collect();
            return;
        }
    }
}

void StarController::OnRemoved()
{
    // A controller that is no longer the current one leaves the static lists alone, since another
    // one may be using them.
    if (self == this)
        Reset();
}

} // namespace game
