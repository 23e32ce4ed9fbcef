#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/ui/UiMessageReceiver.h"

#include <cstdint>
#include <optional>

namespace engine {
class Animation;
class Label;
class SceneObject;
} // namespace engine

namespace game {

class City;

// The round-complete panel: scores the fifth answer's round, counts its percentage up, and on OK plays
// the round's ceremony on the globe with its star and starts the cooldown; or, for gems, replays it.
class Page_Round : public Page, public engine::UiMessageReceiver {
public:
    enum class State : int32_t {
        CLOSED = 0,
        GRANTING_STAR = 1,
        OPENING = 2,
        COUNTING_SCORE = 3,
        DONE_COUNTING_SCORE = 4,
        OPEN = 5,
        CLOSING = 6
    };

    static inline Page_Round* instance = nullptr;
    static void Reset() { instance = nullptr; }

    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::SceneObject> pivot;
    engine::Handle<engine::Label> labelWellDone;
    engine::Handle<engine::Label> labelWellDoneShadow;
    engine::Handle<engine::Label> labelCompletedRound;
    engine::Handle<engine::Label> labelPercent;
    engine::Handle<engine::Label> labelPercentBG;
    engine::Handle<engine::SceneObject> pivotOK;
    engine::Handle<engine::SceneObject> pivotOpenNow;
    engine::Handle<engine::SceneObject> pivotRetry;
    engine::Handle<engine::SceneObject> pivotTimer;
    State state = State::CLOSED;

    PageTexts texts;

    static void OpenByUser();

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;

    void OnOK();
    void OnRetry();
    // Ends a running count at once.
    void OnScoreClicked();
    void OnClaim() {}

    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Show();
    engine::Sequence Sequence_CountScore(int percentage);
    engine::Sequence Sequence_Close(bool proceed);
    engine::Sequence Sequence_Ceremony(City& city);
    void SetPercentText(int percent);
    void ShowButtons(bool retry);
    void Close(bool proceed);

    // The OK's place beside Retry, as the content sets it; alone, the OK stands in the middle.
    std::optional<engine::Vec3> okBesideRetry;
};

} // namespace game
