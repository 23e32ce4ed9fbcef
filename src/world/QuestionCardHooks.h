#pragma once

#include "core/Gift.h"

#include <array>

namespace game {

class QuestionSpot;
struct Question;

// What the question card asks of the question boxes, built later.
class QuestionCardHooks {
public:
    static constexpr const char* Name = "QuestionCardHooks";
    virtual ~QuestionCardHooks() = default;

    // Books a closed card: pays the standing stacks and moves the city's round on.
    virtual void CloseQuestion(Question& question, const std::array<Gift, 4>& rewards, int numWrongAnswers) = 0;
    // The box's difficulty; above 0 the answers are shown with their letters shuffled.
    virtual int Difficulty(const QuestionSpot& spot) = 0;
};

} // namespace game
