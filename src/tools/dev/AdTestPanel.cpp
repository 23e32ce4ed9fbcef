/*
 * Lets a developer try the ad gateway by hand from scene widgets. Tick polls AdController's static
 * state into the status labels and the watch button. A UI message picks a placement and starts
 * Sequence_Watching, which asks for the ad, waits while it is showing and writes the outcome to
 * the result label. The widgets are handles filled by ReadFields and checked at each use, so a
 * missing one is skipped.
 */
#include "tools/dev/AdTestPanel.h"

#include "services/AdController.h"

#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <string>

namespace game {

namespace {

std::string_view ResultName(AdController::Result result)
{
    switch (result) {
    case AdController::Result::NONE:
        return "NONE";
    case AdController::Result::FINISHED_OK:
        return "FINISHED_OK";
    case AdController::Result::SKIPPED:
        return "SKIPPED";
    case AdController::Result::FAILED:
        return "FAILED";
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new enumerator is not handled.
    return "NONE";
}

std::string_view FailureName(AdController::FailureReason reason)
{
    using R = AdController::FailureReason;
    switch (reason) {
    case R::NONE:
        return "NONE";
    case R::NOT_SUPPORTED:
        return "NOT_SUPPORTED";
    case R::NOT_INITIALIZED:
        return "NOT_INITIALIZED";
    case R::NO_CONNECTION:
        return "NO_CONNECTION";
    case R::NOT_READY:
        return "NOT_READY";
    case R::SKIPPED:
        return "SKIPPED";
    case R::UNKNOWN:
        return "UNKNOWN";
    }
    return "UNKNOWN";
}

void SetText(const engine::Handle<engine::Label>& label, std::string_view text)
{
    if (engine::Label* shown = label.Get())
        shown->SetText(std::string(text));
}

} // namespace

void AdTestPanel::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("btnWatch", btnWatch);
    fields.Ref("txtResult", txtResult);
    fields.Ref("txtVideoStatus", txtVideoStatus);
    fields.Ref("txtOfferwallStatus", txtOfferwallStatus);
}

// The flag is static, so it stays on after this panel is gone.
void AdTestPanel::OnBegin() { AdController::showDebug = true; }

void AdTestPanel::OnUiMessage(std::string_view message)
{
    // These strings must match the messages the scene's widgets send; a mismatch only logs a
    // warning.
    if (message == "OnWatch")
        OnWatch();
    else if (message == "OnOfferwall")
        OnOfferwall();
    else
        engine::Log::Warning("AdTestPanel: no handler is named '" + std::string(message) + "'");
}

void AdTestPanel::OnWatch() { StartSequence(Sequence_Watching(AdController::defaultPlacementID)); }

void AdTestPanel::OnOfferwall() { StartSequence(Sequence_Watching(AdController::offerwallPlacementID)); }

void AdTestPanel::Tick()
{
    // Done before the early return below, so the button follows the video's state even while the
    // gateway is not initialized.
    if (engine::Button* watch = btnWatch.Get())
        watch->SetIsEnabled(AdController::IsVideoReady());
    if (!AdController::IsInitialized()) {
        SetText(txtVideoStatus, NotInitialized);
        SetText(txtOfferwallStatus, NotInitialized);
        return;
    }
    SetText(txtVideoStatus, AdController::IsVideoReady() ? VideoReady : VideoNotReady);
    // The offer wall shares the video's texts, so its label also reads "VIDEO READY".
    SetText(txtOfferwallStatus, AdController::IsOfferwallReady() ? VideoReady : VideoNotReady);
}

void AdTestPanel::ShowResult(std::string_view text) { SetText(txtResult, text); }

// The gateway marks a video closed early as FAILED (it never reports SKIPPED), so that is what shows.
engine::Sequence AdTestPanel::Sequence_Watching(std::string_view placement)
{
    AdController* gateway = AdController::instance;
    // A missing gateway short-circuits, so ShowAd is not called on null. It has left no failure
    // reason either, so NOT_INITIALIZED is shown in its place.
    if (!gateway || !gateway->ShowAd(placement)) {
        AdController::Log("AdController.ShowAd returned false");
        ShowResult(gateway ? FailureName(AdController::failureReason) : FailureName(AdController::FailureReason::NOT_INITIALIZED));
        co_return;
    }
    // The result is read only after the flag drops; if it is already down, the loop is passed
    // without waiting a frame.
    while (AdController::isShowingAd)
        co_await engine::wait::EndOfFrame {};
    ShowResult(ResultName(AdController::result));
    co_await engine::wait::NextFrame {};
}

} // namespace game
