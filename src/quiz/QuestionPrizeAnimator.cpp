#include "quiz/QuestionPrizeAnimator.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <string>

namespace game {

// Writes the number as plain decimal text; without a label on the object nothing happens.
void QuestionPrizeAnimator::SetPrize(int prize)
{
    if (auto* label = Object().GetComponent<engine::Label>())
        label->SetText(std::to_string(prize));
}

} // namespace game
