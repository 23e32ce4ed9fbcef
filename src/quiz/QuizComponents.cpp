#include "quiz/QuizComponents.h"

#include "quiz/Page_CityArrival.h"
#include "quiz/Page_GlobeView.h"
#include "quiz/Page_Question.h"
#include "quiz/Page_Round.h"
#include "quiz/Page_Rounds.h"
#include "quiz/Page_SpinningTheGlobe.h"
#include "quiz/QuestionButtonAnimator.h"
#include "quiz/QuestionPrizeAnimator.h"
#include "quiz/QuestionSheet.h"
#include "quiz/RoundStar.h"

#include "core/Hook.h"
#include "core/LanguageFlag.h"
#include "world/GameEntryHooks.h"
#include "world/QuestionSheetHooks.h"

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
        return Page_SpinningTheGlobe::instance && Page_SpinningTheGlobe::instance->showingIntro;
    }
};

Sheets sheets;
GameEntry gameEntry;

} // namespace

void RegisterQuizComponents()
{
    engine::ComponentRegistry::Register<Page_Question>("Page_Question");
    engine::ComponentRegistry::Register<QuestionButtonAnimator>("QuestionButtonAnimator");
    engine::ComponentRegistry::Register<QuestionPrizeAnimator>("QuestionPrizeAnimator");
    engine::ComponentRegistry::Register<Page_Round>("Page_Round");
    engine::ComponentRegistry::Register<Page_Rounds>("Page_Rounds");
    engine::ComponentRegistry::Register<RoundStar>("RoundStar");
    engine::ComponentRegistry::Register<Page_CityArrival>("Page_CityArrival");
    engine::ComponentRegistry::Register<Page_SpinningTheGlobe>("Page_SpinningTheGlobe");
    engine::ComponentRegistry::Register<Page_GlobeView>("Page_GlobeView");
    Hook<QuestionSheetHooks>::Set(&sheets);
    Hook<GameEntryHooks>::Set(&gameEntry);
    LanguageFlag::SetRetranslator(LanguageFlag::Retranslator::QuestionSheet, [](std::string_view) {
        QuestionSheet::OnLanguageChanged();
    });
}

} // namespace game
