#include "quiz/QuizComponents.h"

#include "quiz/Page_Question.h"
#include "quiz/Page_Round.h"
#include "quiz/Page_Rounds.h"
#include "quiz/QuestionButtonAnimator.h"
#include "quiz/QuestionPrizeAnimator.h"
#include "quiz/QuestionSheet.h"
#include "quiz/RoundStar.h"

#include "core/Hook.h"
#include "core/LanguageFlag.h"
#include "world/QuestionSheetHooks.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {

class Sheets final : public QuestionSheetHooks {
public:
    void ContinueAt(QuestionSheet& sheet, int question) override { sheet.nextQuestionIdx = question; }
};

Sheets sheets;

} // namespace

void RegisterQuizComponents()
{
    engine::ComponentRegistry::Register<Page_Question>("Page_Question");
    engine::ComponentRegistry::Register<QuestionButtonAnimator>("QuestionButtonAnimator");
    engine::ComponentRegistry::Register<QuestionPrizeAnimator>("QuestionPrizeAnimator");
    engine::ComponentRegistry::Register<Page_Round>("Page_Round");
    engine::ComponentRegistry::Register<Page_Rounds>("Page_Rounds");
    engine::ComponentRegistry::Register<RoundStar>("RoundStar");
    Hook<QuestionSheetHooks>::Set(&sheets);
    LanguageFlag::SetRetranslator(LanguageFlag::Retranslator::QuestionSheet, [](std::string_view) {
        QuestionSheet::OnLanguageChanged();
    });
}

} // namespace game
