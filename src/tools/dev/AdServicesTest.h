#pragma once

#include "engine/scene/Component.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace game {

class AdMediationService;
class AnalyticsService;
class OfferWallService;

// A bare harness over the ad services' SDKs, without the gateway: it connects the offer wall, starts
// the ad mediation once connected, checks the analytics service, and draws its status, a rolling log
// and one button on the debug overlay. It has services of its own, so the gateway's handlers stay.
class AdServicesTest final : public engine::Component {
public:
    static constexpr std::string_view defaultPlacementID = "rewarded-video";
    static constexpr std::string_view offerwallPlacementID = "offerwall";
    static constexpr size_t MaxLogLines = 30;

    // The offer wall's key: a setting kept out of the repository, so the scene leaves it empty and
    // the harness then connects nothing.
    std::string sdkKey;

    static void Log(std::string_view msg);
    static const std::deque<std::string>& Lines() { return log; }
    static void Reset() { log.clear(); }

    // The local stand-ins unless set before the component begins.
    void SetServices(std::unique_ptr<AdMediationService> mediation, std::unique_ptr<OfferWallService> offerwall,
        std::unique_ptr<AnalyticsService> analytics);

    std::string_view InitStatus() const;
    std::string_view ConnectStatus() const;
    std::string_view ButtonText() const;
    // The overlay's button: shows the ready video, else loads one.
    void OnButton();

    AdServicesTest();
    ~AdServicesTest() override;
    AdServicesTest(const AdServicesTest&) = delete;
    AdServicesTest& operator=(const AdServicesTest&) = delete;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void OnShown() override;
    void OnHidden() override;
    void Tick() override;

private:
    void Subscribe();
    void Draw();

    std::unique_ptr<AdMediationService> mediation;
    std::unique_ptr<OfferWallService> offerwall;
    std::unique_ptr<AnalyticsService> analytics;

    static inline std::deque<std::string> log;
};

} // namespace game
