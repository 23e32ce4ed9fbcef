/*
 * Pays out one streak marker. A tap goes to StreakController, which either calls Collect at once
 * or starts the cut-scene for several markers; without a controller the tap does nothing.
 */
#include "progression/Streak.h"

#include "progression/StreakController.h"

#include "characters/CoinController.h"

#include "globe/PoofController.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

constexpr int MiniCoin = 50;

} // namespace

void Streak::ReadFields(engine::FieldReader& fields) { fields.Ref("pivotCenter", pivotCenter); }

void Streak::WriteFields(engine::FieldWriter& fields) const { fields.Ref("pivotCenter", pivotCenter); }

void Streak::OnCollect()
{
    if (StreakController* owner = StreakController::instance)
        owner->StartStreakPickup(*this);
}

void Streak::Collect(int amount, const std::string& msg)
{
    const engine::Vec3 at = GetCenterPos();
    // Without a pivotCenter the marker's own node serves for both the coins and the text.
    engine::Node& pivot = pivotCenter ? pivotCenter->GetNode() : GetNode();
    // Switching the marker off makes it free for reuse by StreakController::FindHiddenMarker. Its
    // entry in activeStreaks is left to the caller.
    Object().SetActive(false);
    CoinController::CreateMultiCoinPickup(pivot, amount, MiniCoin, false);
    // The pickup plays the collect sound.
    PoofController::ShowShortText(at, msg);
}

engine::Vec3 Streak::GetCenterPos() const { return pivotCenter ? pivotCenter->GetNode().Position() : GetNode().Position(); }

} // namespace game
