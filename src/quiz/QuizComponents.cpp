#include "quiz/QuizComponents.h"

#include "quiz/Page_Question.h"
#include "quiz/QuestionButtonAnimator.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionPrizeAnimator.h"
#include "quiz/QuestionSheet.h"
#include "quiz/QuestionSpot.h"

#include "core/Hook.h"
#include "core/LanguageFlag.h"
#include "core/QuizHooks.h"
#include "world/QuestionCardHooks.h"
#include "world/QuestionSheetHooks.h"
#include "world/TravelBoardHooks.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {

class Sheets final : public QuestionSheetHooks {
public:
    void ContinueAt(QuestionSheet& sheet, int question) override { sheet.nextQuestionIdx = question; }
};

// The board's ticket answers for its buy button.
class Quiz final : public QuizHooks {
public:
    void SetCurrentCity(City& city) override { QuestionController::SetCurrentCity(city); }
    void CloseAllQuestionSpots() override { QuestionController::CloseAllQuestionSpots(); }
    bool IsQuestionOpen() override
    {
        return Page_Question::instance && Page_Question::instance->Object().ActiveInHierarchy();
    }
    bool IsBuyButtonEnabled() override
    {
        TravelBoardHooks* board = Hook<TravelBoardHooks>::Get();
        return board && board->IsBuyButtonEnabled();
    }
};

// The translation contribution comes later.
class Card final : public QuestionCardHooks {
public:
    void CloseQuestion(Question& question, const std::array<Gift, 4>& rewards, int numWrongAnswers) override
    {
        QuestionController::CloseQuestion(question, rewards, numWrongAnswers);
    }
    int Difficulty(const QuestionSpot& spot) override { return spot.difficulty; }
    void OpenContribution(const Question&) override {}
};

Sheets sheets;
Quiz quiz;
Card card;

} // namespace

void RegisterQuizComponents()
{
    engine::ComponentRegistry::Register<Page_Question>("Page_Question");
    engine::ComponentRegistry::Register<QuestionButtonAnimator>("QuestionButtonAnimator");
    engine::ComponentRegistry::Register<QuestionPrizeAnimator>("QuestionPrizeAnimator");
    engine::ComponentRegistry::Register<QuestionController>("QuestionController");
    engine::ComponentRegistry::Register<QuestionSpot>("QuestionSpot");
    Hook<QuestionSheetHooks>::Set(&sheets);
    Hook<QuizHooks>::Set(&quiz);
    Hook<QuestionCardHooks>::Set(&card);
    LanguageFlag::SetRetranslator(LanguageFlag::Retranslator::QuestionSheet, [](std::string_view) {
        QuestionSheet::OnLanguageChanged();
        QuestionController::ForgetSheet();
    });
}

} // namespace game
