#pragma once

#include "engine/base/Math.h"

namespace engine {
class Node;
}

namespace game {

class City;

// What the round panels ask of the question boxes, the cut-scene letterbox and the people at a city,
// built later.
class RoundCeremonyHooks {
public:
    static constexpr const char* Name = "RoundCeremonyHooks";
    virtual ~RoundCeremonyHooks() = default;

    enum class Reaction { IDLE, ROUND_COMPLETE, WIN };

    // The node of the first active question box; null when none is active.
    virtual engine::Node* FirstActiveQuestionSpot() = 0;
    // Each active box turns to its round, the n-th after n × 0.1 s.
    virtual void TurnQuestionSpotsToRound() = 0;
    virtual void ShowLetterbox(bool shown) = 0;
    // The player and the characters at the city react, turned toward lookAt.
    virtual void SetReactions(City& city, Reaction reaction, engine::Vec3 lookAt) = 0;
};

} // namespace game
