#pragma once

namespace game {

// What the travel board asks of the question boxes around the current city.
class QuestionSpotHooks {
public:
    static constexpr const char* Name = "QuestionSpotHooks";
    virtual ~QuestionSpotHooks() = default;

    // The boxes of the current city drawn unavailable (no token to open them).
    virtual int CountUnavailableSpots() = 0;
};

} // namespace game
