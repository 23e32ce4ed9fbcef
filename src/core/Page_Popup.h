#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/ui/UiMessageReceiver.h"

#include <string>

namespace engine {
class Animation;
class Label;
class SceneObject;
} // namespace engine

namespace game {

class City;

// The one hint bubble pinned to a point of the world: an arrow bubble telling the player where to tap,
// a centred tap hint or a souvenir's information sign. It follows its point on the screen and closes
// by itself once the game event it watches has happened.
class Page_Popup : public Page, public engine::UiMessageReceiver {
public:
    enum class Mode : int { LEFT = 0, RIGHT = 1, CENTER = 2, INFO_SIGN = 3, UNDECIDED = 4 };
    enum class GameEvent : int {
        NONE = 0,
        CLICK_CITY = 1,
        TAP_CITY = 2,
        CLICK_QUESTION = 3,
        ANSWER_QUESTION = 4,
        CLICK_TRUNK = 5,
        TIMER = 6
    };
    enum class Stage : int { BEGIN = 0, OPEN_AFTER_DELAY = 1, OPEN_ANIM = 2, OPEN = 3, CLOSE_ANIM = 4, CLOSED = 5 };

    // How long a TIMER bubble stays once it shows.
    static constexpr float TimerSeconds = 3;

    static inline Page_Popup* instance = nullptr;
    static inline std::string currentPopupText;
    static inline engine::Vec3 worldPos {0, 0, 0};
    static inline City* city = nullptr;
    static inline bool cityButtonClicked = false;
    static inline bool isQuestionAnswered = false;
    static inline int numQuestionsAnswered = 0;
    static inline bool pointLeft = false;
    static inline float timer = 0;
    static inline GameEvent gameEvent = GameEvent::NONE;
    static inline Stage stage = Stage::CLOSED;
    static void Reset();

    engine::Handle<engine::SceneObject> pivotPopup;
    engine::Handle<engine::Animation> anim;
    // Shown on the side RIGHT.
    engine::Handle<engine::Label> labelText_L;
    // Shown on the side LEFT.
    engine::Handle<engine::Label> labelText_R;
    engine::Handle<engine::Label> labelTapTap;
    engine::Handle<engine::Label> labelWonderTitle;
    // The object of the souvenir timer's bound label, refreshed by whoever opens the sign.
    engine::Handle<engine::SceneObject> autoLabelWonderTimer;
    engine::Handle<engine::SceneObject> pivotOffset;
    engine::Handle<engine::SceneObject> pivotInfoSign;
    PageTexts texts;
    // The side of the bubble showing now.
    Mode mode = Mode::UNDECIDED;

    void InitSelf() override;

    static void StartNewPopup(engine::Vec3 pos, std::string_view text, float tipOffset, float delay,
        GameEvent game_event, Mode side);
    static void StartWatchForGameEvent(GameEvent game_event, float time);
    static bool HasGameEventHappened(GameEvent game_event);
    static void RemovePopup(bool instantly);
    static bool IsPopupClosed() { return stage == Stage::CLOSED; }
    // A short note in the middle of the screen, for a tap whose outcome the player could not see
    // otherwise; text is a translation key. It closes by itself like a TIMER bubble.
    static void ShowNote(std::string_view text);
    // The sign over a souvenir whose model top is at top: its translated name in green, a 3 s timer.
    static void StartWonderStatus(engine::Vec3 top, std::string_view name, float delay);

    void OnOK() { RemovePopup(false); }
    void OnCityClick() { cityButtonClicked = true; }
    void OnQuestionAnswered() { isQuestionAnswered = true; }
    void OnUiMessage(std::string_view message) override;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void LateTick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Open(float delay, Mode side);
    engine::Sequence Sequence_Watch();
    void FollowPoint();
    void ShowSide(Mode side, const std::string& text);
    void PlayOpen(std::string_view idle);
};

} // namespace game
