#pragma once

#include <optional>

namespace game {

// The motion of a trunk tab's line of slots: a flick glides on under friction, a slow line is pulled
// onto the nearest entry, and neither end can be passed by more than half a spacing. Positions are line
// units (interface units), speeds units per second.
class Carousel {
public:
    static constexpr float Spacing = 500;

    // When the centred entry counts as at rest (and shows its info) and when as moving again.
    struct Thresholds {
        float restSpeed = 10;
        float restDistance = 20;
        bool restNeedsNoDrag = false;
        float movingSpeed = 100;
        float movingDistance = 100;
    };

    // What a step found: the nearest entry (-1 without entries), its distance from the centre and
    // whether the info showed before the step.
    struct Result {
        int nearest = -1;
        float distance = 0;
        bool wasShowing = false;
    };

    float forceFriction = 5;
    float forceElastic = 500;
    float forceElasticFriction = 10;
    float snapThreshold = 1000;

    float currentX = 0;
    float dragSpeed = 0;
    bool showInfo = false;

    // One frame of motion over count entries; drag is the pointer's movement along x in this frame, in
    // interface units, while it drags. A line without entries is held half a spacing before the start.
    Result Step(int count, float dt, std::optional<float> drag, const Thresholds& thresholds);

    // The entry nearest to a line position, a tie going to the even one, within 0 .. count - 1.
    static int Nearest(float x, int count);
};

} // namespace game
