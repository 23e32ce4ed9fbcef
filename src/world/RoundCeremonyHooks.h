#pragma once

namespace engine {
class Node;
}

namespace game {

// What the round panels ask of the question boxes and the cut-scene letterbox, built later.
class RoundCeremonyHooks {
public:
    static constexpr const char* Name = "RoundCeremonyHooks";
    virtual ~RoundCeremonyHooks() = default;

    // The node of the first active question box; null when none is active.
    virtual engine::Node* FirstActiveQuestionSpot() = 0;
    // Each active box turns to its round, the n-th after n × 0.1 s.
    virtual void TurnQuestionSpotsToRound() = 0;
    virtual void ShowLetterbox(bool shown) = 0;
};

} // namespace game
