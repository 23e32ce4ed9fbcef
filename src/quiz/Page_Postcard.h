#pragma once

#include "core/Page.h"
#include "world/Question.h"

#include "engine/base/DateTime.h"
#include "engine/base/Handle.h"
#include "engine/ui/UiMessageReceiver.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class Animation;
class Button;
class SceneObject;
class Texture;
class UiTexture;
} // namespace engine

namespace game {

class QuestionSheet;

// The daily postcard: a bonus question by mail once per period. Ready, it shows on the board with a gem;
// a tap opens the card with the postcard's own prizes and no token spent; once the reward is paid it
// comes back counting down to the next one. The menu does not drive it: it shows and hides itself.
class Page_Postcard : public Page, public engine::UiMessageReceiver {
public:
    // The postcard never enters MINIMIZED, MINIMIZING or MAXIMIZING.
    enum class Stage { OFF, MINIMIZED, MINIMIZING, MAXIMIZING, OPENING, OPEN, CLOSING, QUESTION_ACTIVE };

    struct QuestionReference {
        // A city's name, which is also its sheet's.
        std::string city;
        int index = 0;
        bool operator==(const QuestionReference&) const = default;
    };

    static constexpr int NumPrioritized = 10;
    static constexpr float ShowSeconds = 0.6f;

    static inline Page_Postcard* instance = nullptr;
    static inline Stage stage = Stage::OFF;
    // The postcard shows as ready to take.
    static inline bool hasMail = false;
    // The chosen question's sheet and the postcard's copy of the question, resolved at every show.
    static inline QuestionSheet* questionSheet = nullptr;
    static inline Question question;
    // The postcard's own scaled copy of the question's picture.
    static inline std::shared_ptr<engine::Texture> texThumbnail;
    static constexpr float delayMinutesAfterLoad = 1;

    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::UiTexture> texImage;
    engine::Handle<engine::SceneObject> pivotGem;
    engine::Handle<engine::SceneObject> pivotTimer;
    engine::Handle<engine::Animation> animNote;
    engine::Handle<engine::Animation> animNoteTimer;
    engine::Handle<engine::Button> btnPostcard;
    // The first postcards' questions, in order.
    static const std::array<QuestionReference, NumPrioritized> listPrioritizedQuestions;
    // The chosen question; its city is empty while none is chosen.
    static QuestionReference currentQuestionReference;

    // Now is past the next postcard's time and the first minute after the load.
    static bool IsReady();
    // The later of the next postcard's time and the end of the first minute after the load.
    static engine::DateTime GetTimeOfNextChallenge();
    // The arrival checks' call while postcards are allowed: a due postcard shows, ready.
    static void CheckForMail();
    // The postcard question's reward has been paid: the postcard comes back counting down.
    static void OnQuestionDone();
    // Drops the chosen question, as a new game does.
    static void ForgetChoice();
    static void Reset();

    void OnClick();
    void HidePostcard(bool rattleFirst);

    void InitSelf() override;
    void ActivatePage(Menu::State) override {}
    void DeactivatePage() override {}
    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_ShowPostcard(bool ready);
    void Show(bool ready);
    void TurnReady();
    void ShowThumbnail(bool newQuestion);
    // The chosen question resolved in the current sheets; false (logged) when no sheet has one.
    static bool ChooseQuestion();
    static bool Resolve(bool listed);
    static void KeepClockInRange();
};

} // namespace game
