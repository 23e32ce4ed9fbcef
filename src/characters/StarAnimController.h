#pragma once

#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {
class Node;
}

namespace game {

// The status bar's star area: merges queued stars into the star counter one step at a time, with up to
// three of them shown waiting beside the merge sprite.
class StarAnimController : public engine::Component {
public:
    int32_t numStarsInQueue = 0;

    static constexpr int ShownExtraStars = 3;

    void AddStarsToQueue(int stars);
    // Runs each time "star_transfer_step_queue" completes a step.
    void OnQueueStepDone();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

private:
    engine::Node* MergeStar() const;
    void PlaceExtraStars() const;
};

} // namespace game
