#pragma once

#include "services/AdController.h"

#include "core/Page.h"

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <string>
#include <string_view>

namespace engine {
class Label;
class SceneObject;
} // namespace engine

namespace game {

// The one screen through which rewarded videos and the offer wall are shown. A caller starts a show,
// polls IsDone once per frame and then reads GetResult: only FINISHED_OK earns its reward. A failure
// waits on its panel until the player has read it. It belongs to no menu state.
class Page_VideoAd final : public Page, public engine::UiMessageReceiver {
public:
    enum class State { CLOSED, OPENING, SHOWING_AD, ERROR, AD_FINISHED, AD_FAILED, AD_SKIPPED };

    static inline Page_VideoAd* instance = nullptr;
    static inline State state = State::CLOSED;
    static inline AdController::Result lastResult = AdController::Result::NONE;
    static inline std::string lastPlacement;

    engine::Handle<engine::SceneObject> pivotAdFailure;
    engine::Handle<engine::Label> labelAdFailureReason;
    engine::Handle<engine::SceneObject> pivotAdClickthroughBlocker;
    engine::Handle<engine::SceneObject> pivotAdPlaceholder;
    engine::Handle<AdController> adController;

    // Call only while IsDone(); the show's first step runs within the call.
    static void ShowVideo();
    static void ShowOfferwall();
    static bool IsDone() { return state == State::CLOSED; }
    static AdController::Result GetResult() { return lastResult; }
    static bool IsShowingAd() { return state == State::SHOWING_AD; }
    // The failure panel's text for a reason.
    static std::string_view FailureText(AdController::FailureReason reason);

    void HandleAdShowResult(AdController::Result result);
    void OnAcceptFailure();

    void ReadFields(engine::FieldReader& fields) override;
    void InitSelf() override;
    void ActivatePage(Menu::State) override {}
    void DeactivatePage() override {}
    void OnUiMessage(std::string_view message) override;
    void OnRemoved() override;
    static void Reset();

private:
    static void Show(std::string_view placement, bool offerwall);
    engine::Sequence Sequence_ShowVideo(bool offerwall);
};

} // namespace game
