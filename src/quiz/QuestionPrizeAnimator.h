#pragma once

#include "engine/scene/Component.h"

namespace game {

// A prize label of the question card.
class QuestionPrizeAnimator : public engine::Component {
public:
    // Shows the number in the label on this object.
    void SetPrize(int prize);
};

} // namespace game
