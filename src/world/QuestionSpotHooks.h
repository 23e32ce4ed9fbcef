#pragma once

#include "engine/base/Math.h"

namespace engine {
class Node;
}

namespace game {

class City;

// What the question boxes and their booking ask of the subsystems built later: the streak markers and the
// conversations.
class QuestionSpotHooks {
public:
    static constexpr const char* Name = "QuestionSpotHooks";
    virtual ~QuestionSpotHooks() = default;

    // Streak markers standing on the board.
    virtual int CountStreakMarkers() = 0;
    // Drops a marker of the box's city at a world position and starts the streak bar's increase; false
    // when no marker could be dropped, so the box pays its coin instead.
    virtual bool AddStreakPoint(engine::Vec3 position, City* city) = 0;
    // The marker whose pivot this is was tapped: it is taken unless collected. False when none is.
    virtual bool CollectStreakByPivot(const engine::Node& pivot) = 0;
    // The open conversation waits while a card is open.
    virtual void SuspendConversation() = 0;
};

} // namespace game
