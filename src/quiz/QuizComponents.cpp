#include "quiz/QuizComponents.h"

#include "quiz/Page_Question.h"
#include "quiz/QuestionButtonAnimator.h"
#include "quiz/QuestionPrizeAnimator.h"
#include "quiz/QuestionSheet.h"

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
    Hook<QuestionSheetHooks>::Set(&sheets);
    LanguageFlag::SetRetranslator(LanguageFlag::Retranslator::QuestionSheet, [](std::string_view) {
        QuestionSheet::OnLanguageChanged();
    });
}

} // namespace game
