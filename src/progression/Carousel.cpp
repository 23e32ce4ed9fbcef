/*
 * Advances a line of evenly spaced entries by one frame and decides whether the centred one shows
 * its info. Step measures the nearest entry before moving, takes the speed from the drag or from
 * friction and spring, then moves and clamps, so the returned distance belongs to the old
 * position.
 */
#include "progression/Carousel.h"

#include <algorithm>
#include <cmath>

namespace game {

int Carousel::Nearest(float x, int count)
{
    // The default rounding mode sends halves to the even neighbour.
    return std::clamp(int(std::nearbyint(x / Spacing)), 0, count - 1);
}

Carousel::Result Carousel::Step(int count, float dt, std::optional<float> drag, const Thresholds& thresholds)
{
    Result result;
    result.wasShowing = showInfo;
    if (count <= 0) {
        currentX = -Spacing / 2;
        dragSpeed = 0;
        return result;
    }
    result.nearest = Nearest(currentX, count);
    const float target = float(result.nearest) * Spacing;
    const float maxX = Spacing * (float(count) - 0.5f);
    result.distance = std::abs(currentX - target);

    if (drag) {
        // A frame of no time carries no speed of its own.
        if (dt > 0)
            dragSpeed = -*drag / dt;
    } else {
        // The cap stops a long frame from reversing the motion: at friction 5, any dt from 0.2 s
        // on gives a factor of 0.
        dragSpeed *= 1 - std::min(1.0f, dt * forceFriction);
        if (std::abs(dragSpeed) < snapThreshold) {
            dragSpeed -= (currentX - target) * forceElastic * dt;
            dragSpeed *= 1 - std::min(1.0f, dt * forceElasticFriction);
        }
        if ((currentX <= -Spacing / 2 && dragSpeed < 0) || (currentX >= maxX && dragSpeed > 0))
            dragSpeed = 0;
    }
    currentX = std::clamp(currentX + dragSpeed * dt, -Spacing / 2, maxX);

    // Between the resting and moving limits showInfo keeps its value, so a speed of 50 with the
    // default thresholds neither shows nor hides it.
    const float speed = std::abs(dragSpeed);
    if (speed < thresholds.restSpeed && result.distance < thresholds.restDistance && !(thresholds.restNeedsNoDrag && drag))
        showInfo = true;
    else if (speed > thresholds.movingSpeed || result.distance > thresholds.movingDistance)
        showInfo = false;
    return result;
}

} // namespace game
