#include "quiz/QuizComponents.h"

namespace game {

void RegisterQuizComponents()
{
}

} // namespace game
