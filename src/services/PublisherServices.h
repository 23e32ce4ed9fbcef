#pragma once

#include "core/PublisherHooks.h"

namespace game {

// Fills the core's face with the publisher bridge, the ad services and the local stand-ins.
class PublisherServices final : public PublisherHooks {
public:
    void AdjustInit() override;
    void AdjustTrackEvent(std::string_view code) override;
    void AdLog(std::string_view message) override;
    bool IsFullscreenMoreGamesOpen() override;
    void ShowCrossPromoDrawer(bool show) override;
    void ShowCrossPromoMoreGames() override;
    void RefreshNotifications() override;
    void RefreshNotificationSchedule() override;
    void LogTutorialComplete() override;
    void SocialLogIn() override;
    void SetPersonalizedAds(bool consent) override;
};

} // namespace game
