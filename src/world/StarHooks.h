#pragma once

namespace engine {
class Node;
}

namespace game {

// What the globe's animation helpers ask of the flying stars.
class StarHooks {
public:
    static constexpr const char* Name = "StarHooks";
    virtual ~StarHooks() = default;

    // A star that reached the interface is booked.
    virtual void OnStarHitInterface(engine::Node& star) = 0;
};

} // namespace game
