/*
 * Joins the quiz and travel pages to the rest of the game in two ways: their component types are
 * registered by name, and small adapters are installed behind hook interfaces from core and world.
 * Code that goes through a hook depends on the interface and not on the page class behind it. The
 * adapters hold no state; a call is forwarded to a page's static member or to its current
 * instance. RegisterQuizComponents does the whole wiring and has to run before content creates
 * these components or a hook is expected to reach them.
 */
#include "quiz/QuizComponents.h"

#include "quiz/Mirovane.h"
#include "quiz/Page_CityArrival.h"
#include "quiz/Page_GlobeView.h"
#include "quiz/Page_MiniQuestion.h"
#include "quiz/Page_Postcard.h"
#include "quiz/Page_Question.h"
#include "quiz/Page_Round.h"
#include "quiz/Page_Rounds.h"
#include "quiz/Page_SpinningTheGlobe.h"
#include "quiz/Page_Travel.h"
#include "quiz/Page_TravelOverview.h"
#include "quiz/QuestionButtonAnimator.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionPrizeAnimator.h"
#include "quiz/QuestionSheet.h"
#include "quiz/QuestionSpot.h"
#include "quiz/RoundStar.h"
#include "quiz/TicketController.h"

#include "core/Hook.h"
#include "core/LanguageFlag.h"
#include "core/PostcardClockHooks.h"
#include "core/QuizHooks.h"
#include "world/GameEntryHooks.h"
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

class GameEntry final : public GameEntryHooks {
public:
    bool IsShowingIntro() override
    {
        // With no globe page present the answer is false, so the caller needs no check of its own.
        return Page_SpinningTheGlobe::instance && Page_SpinningTheGlobe::instance->showingIntro;
    }
};

// Answers from two pages, Page_TravelOverview and Page_Travel. The queries read statics and work
// without a page instance; the three calls that act on the overview need one and do nothing when
// it is absent.
class TravelBoard final : public TravelBoardHooks {
public:
    // The pointer is handed on as it stands, so a caller has to expect null here and from
    // CityDeparture.
    City* CityDestination() override { return Page_TravelOverview::cityDestination; }
    bool IsBuyButtonEnabled() override { return Page_TravelOverview::IsBuyButtonEnabled(); }
    City* CityDeparture() override { return Page_Travel::cityDeparture; }
    float TravelProgress() override { return Page_Travel::travelProgress; }
    void HideBuyButton() override
    {
        if (Page_TravelOverview::instance)
            Page_TravelOverview::instance->HideBuyButton();
    }
    bool IsCenterButtonShown() override { return Page_TravelOverview::centerButtonShown; }
    void CancelTicket() override
    {
        if (Page_TravelOverview::instance)
            Page_TravelOverview::instance->OnCancelTicket();
    }
    void SelectCity(City& city) override
    {
        // A city chosen through the hook goes through the page's own click handler, so both ways
        // of choosing follow the same rules.
        if (Page_TravelOverview::instance)
            Page_TravelOverview::instance->OnCityClicked(city);
    }
    bool IsTravelling() override { return Page_Travel::IsTravelling(); }
};

class Quiz final : public QuizHooks {
public:
    void SetCurrentCity(City& city) override { QuestionController::SetCurrentCity(city); }
    void CloseAllQuestionSpots() override { QuestionController::CloseAllQuestionSpots(); }
    bool IsQuestionOpen() override
    {
        // An existing instance is not enough: the page object, or a parent of it, may be switched
        // off, and then no question counts as open.
        return Page_Question::instance && Page_Question::instance->Object().ActiveInHierarchy();
    }
    bool IsBuyButtonEnabled() override { return Page_TravelOverview::IsBuyButtonEnabled(); }
};

class Card final : public QuestionCardHooks {
public:
    void CloseQuestion(Question& question, const std::array<Gift, 4>& rewards, int numWrongAnswers) override
    {
        QuestionController::CloseQuestion(question, rewards, numWrongAnswers);
    }
    int Difficulty(const QuestionSpot& spot) override { return spot.difficulty; }
};

class PostcardClock final : public PostcardClockHooks {
public:
    engine::DateTime TimeOfNextChallenge() override { return Page_Postcard::GetTimeOfNextChallenge(); }
    void ForgetChoice() override { Page_Postcard::ForgetChoice(); }
};

// The hooks are given the addresses of these objects, so they live at namespace scope and last as
// long as the program.
Sheets sheets;
GameEntry gameEntry;
TravelBoard travelBoard;
Quiz quiz;
Card card;
PostcardClock postcardClock;

} // namespace

void RegisterQuizComponents()
{
    // The string is the name content uses for the type. Renaming a class must leave its string
    // alone unless the content changes with it.
    engine::ComponentRegistry::Register<Page_Question>("Page_Question");
    engine::ComponentRegistry::Register<QuestionButtonAnimator>("QuestionButtonAnimator");
    engine::ComponentRegistry::Register<QuestionPrizeAnimator>("QuestionPrizeAnimator");
    engine::ComponentRegistry::Register<Page_Round>("Page_Round");
    engine::ComponentRegistry::Register<Page_Rounds>("Page_Rounds");
    engine::ComponentRegistry::Register<RoundStar>("RoundStar");
    engine::ComponentRegistry::Register<Page_CityArrival>("Page_CityArrival");
    engine::ComponentRegistry::Register<Page_SpinningTheGlobe>("Page_SpinningTheGlobe");
    engine::ComponentRegistry::Register<Page_GlobeView>("Page_GlobeView");
    engine::ComponentRegistry::Register<Page_TravelOverview>("Page_TravelOverview");
    engine::ComponentRegistry::Register<Page_Travel>("Page_Travel");
    engine::ComponentRegistry::Register<TicketController>("TicketController");
    engine::ComponentRegistry::Register<QuestionController>("QuestionController");
    engine::ComponentRegistry::Register<QuestionSpot>("QuestionSpot");
    engine::ComponentRegistry::Register<Page_Postcard>("Page_Postcard");
    engine::ComponentRegistry::Register<Mirovane>("Mirovane");
    engine::ComponentRegistry::Register<Page_MiniQuestion>("Page_MiniQuestion");
    // A further interface served from here needs both an adapter object above and a line in this
    // block.
    Hook<QuestionSheetHooks>::Set(&sheets);
    Hook<GameEntryHooks>::Set(&gameEntry);
    Hook<TravelBoardHooks>::Set(&travelBoard);
    Hook<QuizHooks>::Set(&quiz);
    Hook<QuestionCardHooks>::Set(&card);
    Hook<PostcardClockHooks>::Set(&postcardClock);
    // The sheet class handles the new language first, then the controller drops the sheet it
    // holds. The string argument is ignored because neither call takes one.
    LanguageFlag::SetRetranslator(LanguageFlag::Retranslator::QuestionSheet, [](std::string_view) {
        QuestionSheet::OnLanguageChanged();
        QuestionController::ForgetSheet();
    });
}

} // namespace game
