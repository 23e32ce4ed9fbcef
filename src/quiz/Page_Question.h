#pragma once

#include "quiz/QuestionCredits.h"

#include "characters/GiftItem.h"

#include "core/Gift.h"
#include "core/Page.h"
#include "world/Question.h"

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/base/Handle.h"
#include "engine/ui/UiCallbackList.h"
#include "engine/ui/UiMessageReceiver.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class Camera;
class Label;
class Mesh;
class SceneObject;
class Texture;
} // namespace engine

namespace game {

class AutoLayout;
class QuestionSpot;

// The question card: the question, its picture (behind a low-poly overlay for some questions), four
// answers in random order and four reward stacks, one falling with each wrong answer. A continue tap
// after the right answer hands the standing stacks to the booking and moves on to the arrival checks.
class Page_Question : public Page, public engine::UiMessageReceiver, public engine::AnimationEventReceiver {
public:
    static constexpr int NumStacks = 4;
    static constexpr int NumOverlayPoints = 500;
    static constexpr int ScrambleSteps = 60;
    static constexpr float ScrambleStepSeconds = 0.025f;

    // Runs when the card closes.
    engine::UiCallbackList onQuestionAnswered;
    engine::Handle<engine::Label> labelCityName;
    // Stack 0 first.
    std::vector<engine::Handle<engine::Animation>> animCoins;
    // Holds the icon templates "COIN", "TOKEN" and "GEM".
    engine::Handle<engine::SceneObject> pivotRewardTemplateFolder;
    engine::Handle<engine::SceneObject> pivotChosenLayout;
    engine::Handle<engine::SceneObject> pivotImageOverlay;
    engine::Handle<engine::SceneObject> pivotMirovane;
    // Draws the overlay and the stacks over the interface while the card is open.
    engine::Handle<engine::Camera> cam3DUI;

    static inline Page_Question* instance = nullptr;
    // The open question; null once the card has closed.
    static inline Question* currentQuestion = nullptr;
    // The box that opened the card; null for the postcard.
    static inline QuestionSpot* currentQuestionSpot = nullptr;
    static inline engine::Handle<AutoLayout> layout;
    static inline engine::Handle<engine::SceneObject> pivotUnesco;
    static inline std::vector<std::string> unaddedOptions;
    static inline int correctOptionIndex = -1;
    static inline std::array<engine::Handle<engine::Label>, NumStacks> options;
    static inline engine::Handle<engine::SceneObject> pivotAnimReward;
    static inline engine::Handle<engine::SceneObject> pivotLongAnswer;
    static inline engine::Handle<engine::Label> labelQuestion;
    // Wrong answers on the open card, 0 to 3.
    static inline int numWrongAnswers = 0;
    static inline int moneyWonInRound = 0;
    static inline engine::Handle<engine::SceneObject> pivotReward;
    static inline bool answered = false;
    static inline bool exited = false;
    // Game time of the activation.
    static inline float lastOpenedTime = 0;
    static inline std::array<Gift, NumStacks> giftRewards {};
    static std::array<engine::Handle<GiftItem>, NumStacks> giftItems;
    static inline QuestionCredits dictCredits;

    // Opens the card on a question; the menu is switched to Question first. spot is null for the postcard.
    static void PrepareQuestion(Question& question, QuestionSpot* spot);
    static void PreloadGenericQuestions() {}
    // The credit of a picture path, from the credits sheet.
    static std::string LookupCredit(std::string_view image);
    // A random arrangement of the word's characters.
    static std::string ScrambleWord(std::string_view word);
    // Each blank-separated word shuffled on its own; leading blanks are dropped.
    static std::string ScrambleSentence(std::string_view text);
    // The icon template of the gift's type copied under pivotNewRoot, carrying the gift's type and amount;
    // null for types without one.
    static GiftItem* CreateCopyAndPlaceGift(const Gift& gift, const engine::SceneObject& pivotTemplateFolder,
        engine::SceneObject& pivotNewRoot);
    static void Reset();

    // True for the right answer.
    bool OnOption(int idx);
    void OnAnswer();
    void OnContinue() { Continue(false); }
    void OnContinueBG() { Continue(true); }
    // Closes the card at once, answered or not.
    void OnExit();
    void OnMirovane();
    void OnCorrectHitTop();

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;

    void OnUiMessage(std::string_view message) override;
    void OnAnimationEvent(std::string_view function) override;
    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Async_OpenQuestion(Question& question, QuestionSpot* spot);
    engine::Sequence Seq_Scramble();
    engine::Sequence ExitSequence();
    void Continue(bool bg);
    void CloseNow();
    void SetUpStacks(const Question& question);
    void SetUpOverlay(const Question& question, const std::shared_ptr<engine::Texture>& picture);
    void SetUpAnswers(const Question& question);
    bool IsScrambled() const;
    engine::Node* LayoutNode(std::string_view path) const;
    engine::Animation* Stack(int i) const;
    void PlayStacks(int from, std::string_view clip, std::string_view queued = {});

    std::shared_ptr<engine::Mesh> overlayMesh;
};

} // namespace game
