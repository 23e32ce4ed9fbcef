#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
}

namespace game {

// Plays clips on several players at set times after its start. Entry i of the parallel lists plays
// the comma-separated names of animNames[i] on animNodes[i] (the first at once, the rest queued)
// when the timer reaches animTimes[i].
class AnimationSequence : public engine::Component {
public:
    enum class EventMode { NONE = 0, COIN_HIT_MONEY = 1, STAR_HIT_STARS = 2 };

    EventMode eventMode = EventMode::NONE;
    std::vector<engine::Handle<engine::Animation>> animNodes;
    std::vector<std::string> animNames;
    std::vector<float> animTimes;
    int num_anims_in_current_sequence = 0;
    float timer = 0;
    std::vector<bool> played;
    int num_played = 0;

    // Stops a running sequence first.
    void StartAnimationSequence();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

private:
    engine::Sequence Sequence_Play();
    void PlayDueEntries();
    void PlayEntry(size_t index) const;

    engine::SequenceHandle running;
};

} // namespace game
