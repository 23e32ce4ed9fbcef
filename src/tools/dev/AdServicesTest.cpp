/*
 * Brings up the three ad services on their own and shows their state on the debug overlay. OnBegin
 * creates the local services for the slots SetServices left empty, subscribes, and connects the
 * offer wall if there is a key. Mediation is initialized only from the connect handler, so without
 * a successful connect this harness leaves it uninitialized. Tick calls Deliver on both ad
 * services, while Draw polls their state and passes clicks to OnButton. The log is static:
 * instances share it and it outlives them until Reset.
 */
#include "tools/dev/AdServicesTest.h"

#include "services/AdMediationService.h"
#include "services/LocalAdMediationService.h"
#include "services/LocalOfferWallService.h"
#include "services/OfferWallService.h"

#include "core/AnalyticsService.h"
#include "core/LocalAnalyticsService.h"

#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/ui/DebugOverlay.h"

#include <imgui.h>

namespace game {

AdServicesTest::AdServicesTest() = default;
AdServicesTest::~AdServicesTest() = default;

void AdServicesTest::ReadFields(engine::FieldReader& fields) { fields.Read("sdkKey", sdkKey); }

void AdServicesTest::Log(std::string_view msg)
{
    log.emplace_back(msg);
    // One line goes in per call, so dropping one is enough: the 31st line pushes out the first.
    if (log.size() > MaxLogLines)
        log.pop_front();
}

void AdServicesTest::SetServices(std::unique_ptr<AdMediationService> mediationService,
    std::unique_ptr<OfferWallService> offerwallService, std::unique_ptr<AnalyticsService> analyticsService)
{
    mediation = std::move(mediationService);
    offerwall = std::move(offerwallService);
    analytics = std::move(analyticsService);
}

void AdServicesTest::OnBegin()
{
    // Each slot is checked by itself, so a caller may supply one service and pass null for the
    // rest.
    if (!mediation)
        mediation = std::make_unique<LocalAdMediationService>();
    if (!offerwall)
        offerwall = std::make_unique<LocalOfferWallService>();
    if (!analytics)
        analytics = std::make_unique<LocalAnalyticsService>();
    // OnShown came before the services were there.
    Subscribe();
    engine::DebugOverlay::Add(*this, [this] { Draw(); });
    if (sdkKey.empty()) {
        Log("No SDK key is set: the offer wall is not connected");
        engine::Log::Message("AdServicesTest: no SDK key is set, so the offer wall is not connected");
    } else {
        Log("Calling the offer wall's Connect");
        offerwall->Connect(sdkKey);
        offerwall->SetDebugLogging(true);
        Log("Called");
    }
    // The callback captures nothing, so it does not need this component to be alive when the
    // answer comes.
    analytics->CheckDependenciesAsync([](AnalyticsService::Status status) {
        if (status != AnalyticsService::Status::Available)
            engine::Log::Error("The analytics service is not available: " + std::string(AnalyticsService::StatusName(status)));
    });
}

void AdServicesTest::OnShown()
{
    Log("OnEnable");
    Subscribe();
}

void AdServicesTest::Subscribe()
{
    // Null when the component is shown before OnBegin; OnBegin then subscribes itself. On a later
    // show this puts back the handlers that OnHidden took away.
    if (!offerwall)
        return;
    OfferWallService::Handlers handlers;
    handlers.connectSucceeded = [this] {
        Log("The offer wall connected");
        mediation->Initialize(AdMediationService::Consent::Unknown, AdMediationService::Consent::Unknown,
            AdMediationService::Consent::Unknown);
    };
    handlers.connectFailed = [](std::string_view error) { Log("The offer wall failed to connect: " + std::string(error)); };
    offerwall->SetHandlers(std::move(handlers));
}

void AdServicesTest::OnHidden()
{
    Log("OnDisable");
    // The connect handler holds this and starts mediation; the empty set replaces it until the
    // next Subscribe.
    if (offerwall)
        offerwall->SetHandlers({});
    if (mediation)
        mediation->SetHandlers({});
}

void AdServicesTest::Tick()
{
    if (offerwall)
        offerwall->Deliver();
    if (mediation)
        mediation->Deliver();
}

std::string_view AdServicesTest::InitStatus() const
{
    return mediation && mediation->IsInitialized() ? "Init ok" : "Not inited";
}

std::string_view AdServicesTest::ConnectStatus() const
{
    return offerwall && offerwall->IsConnected() ? "Connect ok" : "Not connected";
}

std::string_view AdServicesTest::ButtonText() const
{
    return mediation && mediation->IsRewardedVideoReady(defaultPlacementID) ? "READY" : "NOT READY";
}

void AdServicesTest::OnButton()
{
    if (!mediation)
        return;
    // Loading and showing take separate clicks: one asks for a video, and a click made once it is
    // ready shows it.
    if (mediation->IsRewardedVideoReady(defaultPlacementID))
        mediation->ShowRewardedVideo(defaultPlacementID);
    else
        mediation->LoadRewardedVideo(defaultPlacementID);
}

void AdServicesTest::Draw()
{
    constexpr float X = 20, Width = 300, Line = 20;
    engine::DebugOverlay::Label(X, 20, Width, Line, InitStatus());
    engine::DebugOverlay::Label(X, 40, Width, Line, ConnectStatus());
    // The log starts below the two status lines; with all 30 lines the last one sits at 80 + 29 *
    // 20 = 660.
    float y = 80;
    for (const std::string& line : log) {
        engine::DebugOverlay::Label(X, y, Width, Line, line);
        y += Line;
    }
    ImGui::SetNextWindowPos(ImVec2(400, 180), ImGuiCond_Always);
    ImGui::Begin("##AdServicesTest", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_AlwaysAutoResize
            | ImGuiWindowFlags_NoSavedSettings);
    // ImGui wants a null-terminated label, which a string_view does not promise, hence the
    // temporary string.
    if (ImGui::Button(std::string(ButtonText()).c_str(), ImVec2(200, 40)))
        OnButton();
    ImGui::End();
}

} // namespace game
