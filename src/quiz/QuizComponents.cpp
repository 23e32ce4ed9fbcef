#include "quiz/QuizComponents.h"

#include "quiz/QuestionSheet.h"

#include "core/Hook.h"
#include "core/LanguageFlag.h"
#include "world/QuestionSheetHooks.h"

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
    Hook<QuestionSheetHooks>::Set(&sheets);
    LanguageFlag::SetRetranslator(LanguageFlag::Retranslator::QuestionSheet, [](std::string_view) {
        QuestionSheet::OnLanguageChanged();
    });
}

} // namespace game
