#pragma once

namespace game {

class City;

// What the game core asks of the quiz and the travel board.
class QuizHooks {
public:
    static constexpr const char* Name = "QuizHooks";
    virtual ~QuizHooks() = default;

    // Points the quiz at the city's question sheet.
    virtual void SetCurrentCity(City& city) = 0;
    // Closes every question box on the board.
    virtual void CloseAllQuestionSpots() = 0;
    // A question card is open.
    virtual bool IsQuestionOpen() = 0;
    // The travel board's ticket buy button is showing.
    virtual bool IsBuyButtonEnabled() = 0;
};

} // namespace game
