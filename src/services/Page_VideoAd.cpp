#include "services/Page_VideoAd.h"

#include "core/Analytics.h"

#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

namespace game {

namespace {

void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

} // namespace

void Page_VideoAd::ShowVideo() { Show(AdController::defaultPlacementID, false); }

void Page_VideoAd::ShowOfferwall() { Show(AdController::offerwallPlacementID, true); }

void Page_VideoAd::Show(std::string_view placement, bool offerwall)
{
    lastPlacement = placement;
    if (!instance) {
        engine::Log::Error("No video page: the ad is not shown");
        lastResult = AdController::Result::FAILED;
        return;
    }
    instance->Object().SetActive(true);
    instance->StartSequence(instance->Sequence_ShowVideo(offerwall));
}

std::string_view Page_VideoAd::FailureText(AdController::FailureReason reason)
{
    using Reason = AdController::FailureReason;
    switch (reason) {
    case Reason::NOT_SUPPORTED: return "Ad Not Supported";
    case Reason::NOT_INITIALIZED: return "Ad Not Initialized";
    case Reason::NO_CONNECTION: return "No Internet Connection";
    case Reason::NOT_READY: return "Ad Not Ready";
    case Reason::SKIPPED: return "Ad Skipped";
    case Reason::UNKNOWN: return "Unknown Ad Error";
    case Reason::NONE: break;
    }
    return "Ad Failed";
}

engine::Sequence Page_VideoAd::Sequence_ShowVideo(bool offerwall)
{
    state = State::OPENING;
    AdController::Log(offerwall ? "Show offerwall" : "Show video");
    SetShown(pivotAdClickthroughBlocker, true);
    state = State::SHOWING_AD;
    AdController* gateway = adController ? adController.Get() : AdController::instance;
    const bool ok = gateway && gateway->ShowAd(lastPlacement);
    if (!gateway)
        engine::Log::Error("The video page has no ad gateway: the ad is not shown");
    if (offerwall)
        Analytics::AddEvent("offerwall_open", Analytics::SendEvent::ALWAYS);
    Analytics::AddEvent("ad_clicked", Analytics::SendEvent::ALWAYS, "ad_type",
        std::string(offerwall ? "Offerwall" : "Rewarded Video"), "ad_placement", lastPlacement);
    co_await engine::wait::EndOfFrame {};
    if (ok) {
        while (state == State::SHOWING_AD)
            co_await engine::wait::EndOfFrame {};
    } else {
        lastResult = AdController::Result::FAILED;
        state = State::AD_FAILED;
    }
    if (offerwall)
        Analytics::AddEvent("offerwall_closed", Analytics::SendEvent::ALWAYS);
    if (state != State::AD_FAILED) {
        SetShown(pivotAdClickthroughBlocker, false);
        Object().SetActive(false);
        state = State::CLOSED;
        co_return;
    }
    if (labelAdFailureReason)
        labelAdFailureReason->SetText(std::string(FailureText(AdController::failureReason)));
    SetShown(pivotAdFailure, true);
    state = State::ERROR;
}

void Page_VideoAd::HandleAdShowResult(AdController::Result result)
{
    if (state != State::SHOWING_AD)
        return;
    lastResult = result;
    using Result = AdController::Result;
    state = result == Result::FINISHED_OK ? State::AD_FINISHED
        : result == Result::SKIPPED       ? State::AD_SKIPPED
                                          : State::AD_FAILED;
}

void Page_VideoAd::OnAcceptFailure()
{
    SetShown(pivotAdFailure, false);
    SetShown(pivotAdClickthroughBlocker, false);
    state = State::CLOSED;
}

void Page_VideoAd::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("pivotAdFailure", pivotAdFailure);
    fields.Ref("labelAdFailureReason", labelAdFailureReason);
    fields.Ref("pivotAdClickthroughBlocker", pivotAdClickthroughBlocker);
    fields.Ref("pivotAdPlaceholder", pivotAdPlaceholder);
    fields.Ref("adController", adController);
}

void Page_VideoAd::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    SetShown(pivotAdFailure, false);
    SetShown(pivotAdPlaceholder, false);
    state = State::CLOSED;
}

void Page_VideoAd::OnUiMessage(std::string_view message)
{
    if (message == "OnAcceptFailure")
        OnAcceptFailure();
}

void Page_VideoAd::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void Page_VideoAd::Reset()
{
    instance = nullptr;
    state = State::CLOSED;
    lastResult = AdController::Result::NONE;
    lastPlacement.clear();
}

} // namespace game
