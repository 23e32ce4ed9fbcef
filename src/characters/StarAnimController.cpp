/*
 * Turns waiting stars into credits one by one, with an animation pacing the loop. AddStarsToQueue
 * raises the count and starts the step clip; each finished step reaches OnQueueStepDone, which
 * credits one star and replays the clip while stars remain. Sprites are looked up by name under
 * this node or its parent, and a missing one is passed over without holding up the credits.
 */
#include "characters/StarAnimController.h"

#include "core/GameState.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace game {

namespace {

const engine::Vec3 MergePosition {-150, 0, 0};
constexpr float ExtraStarSpacing = 70;

// Stops first so that a clip still running starts over.
void PlayAgain(engine::SceneObject& object, std::string_view clip)
{
    if (auto* anim = object.GetComponent<engine::Animation>()) {
        anim->Stop();
        anim->Play(clip);
    }
}

} // namespace

void StarAnimController::AddStarsToQueue(int stars)
{
    if (engine::Node* merge = MergeStar()) {
        merge->Object().SetActive(false);
        merge->SetLocalPosition(MergePosition);
    }
    numStarsInQueue += stars;
    PlaceExtraStars();
    if (auto* anim = Object().GetComponent<engine::Animation>())
        anim->Play("star_transfer_step_queue");
}

void StarAnimController::OnQueueStepDone()
{
    engine::Node* merge = MergeStar();
    if (numStarsInQueue <= 0) {
        if (merge)
            merge->Object().SetActive(false);
    } else {
        if (merge) {
            merge->Object().SetActive(true);
            merge->SetLocalPosition(MergePosition);
            PlayAgain(merge->Object(), "star_transfer_merge");
        }
        // Two queued stars take two steps: going from 2 to 1 replays the clip, going from 1 to 0
        // ends the loop. The queue and starsEarnedButNotYetAdded each drop by the one star
        // credited.
        --numStarsInQueue;
        GameState::AddStars(1, false);
        --GameState::starsEarnedButNotYetAdded;
        if (numStarsInQueue > 0)
            PlayAgain(Object(), "star_transfer_step_queue");
    }
    PlaceExtraStars();
}

void StarAnimController::ReadFields(engine::FieldReader& fields) { fields.Read("numStarsInQueue", numStarsInQueue); }

void StarAnimController::WriteFields(engine::FieldWriter& fields) const { fields.Write("numStarsInQueue", numStarsInQueue); }

engine::Node* StarAnimController::MergeStar() const
{
    const engine::Node* parent = GetNode().Parent();
    return parent ? Utils::Find(*parent, "SPR_MERGE_STAR") : nullptr;
}

void StarAnimController::PlaceExtraStars() const
{
    // The slots sit at x 0, -70 and -140; a queue of 2 shows the first two, a queue of 5 shows all
    // three.
    for (int i = 0; i < ShownExtraStars; ++i) {
        engine::Node* extra = Utils::Find(GetNode(), "SPR_EXTRA_STAR" + std::to_string(i + 1));
        if (!extra)
            continue;
        extra->SetLocalPosition(engine::Vec3(-ExtraStarSpacing * float(i), 0, 0));
        extra->Object().SetActive(i < numStarsInQueue);
    }
}

} // namespace game
