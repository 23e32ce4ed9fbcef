#include "quiz/QuizComponents.h"

#include "quiz/Page_Question.h"
#include "quiz/Page_Travel.h"
#include "quiz/Page_TravelOverview.h"
#include "quiz/QuestionButtonAnimator.h"
#include "quiz/QuestionPrizeAnimator.h"
#include "quiz/QuestionSheet.h"
#include "quiz/TicketController.h"

#include "core/Hook.h"
#include "core/LanguageFlag.h"
#include "world/QuestionSheetHooks.h"
#include "world/TravelBoardHooks.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {

class Sheets final : public QuestionSheetHooks {
public:
    void ContinueAt(QuestionSheet& sheet, int question) override { sheet.nextQuestionIdx = question; }
};

class TravelBoard final : public TravelBoardHooks {
public:
    City* CityDestination() override { return Page_TravelOverview::cityDestination; }
    bool IsBuyButtonEnabled() override { return Page_TravelOverview::IsBuyButtonEnabled(); }
    City* CityDeparture() override { return Page_Travel::cityDeparture; }
    void HideBuyButton() override
    {
        if (Page_TravelOverview::instance)
            Page_TravelOverview::instance->HideBuyButton();
    }
    bool IsCenterButtonShown() override { return Page_TravelOverview::centerButtonShown; }
};

Sheets sheets;
TravelBoard travelBoard;

} // namespace

void RegisterQuizComponents()
{
    engine::ComponentRegistry::Register<Page_Question>("Page_Question");
    engine::ComponentRegistry::Register<QuestionButtonAnimator>("QuestionButtonAnimator");
    engine::ComponentRegistry::Register<QuestionPrizeAnimator>("QuestionPrizeAnimator");
    engine::ComponentRegistry::Register<Page_TravelOverview>("Page_TravelOverview");
    engine::ComponentRegistry::Register<Page_Travel>("Page_Travel");
    engine::ComponentRegistry::Register<TicketController>("TicketController");
    Hook<QuestionSheetHooks>::Set(&sheets);
    Hook<TravelBoardHooks>::Set(&travelBoard);
    LanguageFlag::SetRetranslator(LanguageFlag::Retranslator::QuestionSheet, [](std::string_view) {
        QuestionSheet::OnLanguageChanged();
    });
}

} // namespace game
