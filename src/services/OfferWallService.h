#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace game {

// What the game needs of the offer-wall SDK: a wall of advertisers' offers that pay in the service's own
// currency. Its notifications reach the handlers on the main thread, between frames, while they are set.
class OfferWallService {
public:
    struct Handlers {
        std::function<void()> connectSucceeded;
        std::function<void(std::string_view error)> connectFailed;
        std::function<void(std::string_view placement)> requestSucceeded;
        std::function<void(std::string_view placement, std::string_view error)> requestFailed;
        std::function<void(std::string_view itemId, int32_t quantity)> rewardRequest;
        std::function<void(std::string_view placement)> contentReady;
        std::function<void(std::string_view placement)> contentShown;
        std::function<void(std::string_view placement)> contentDismissed;
        std::function<void(std::string_view currencyName, int32_t amount)> earnedCurrency;
        std::function<void(std::string_view currencyName, int32_t balance)> balance;
        std::function<void(std::string_view error)> balanceFailed;
    };

    virtual ~OfferWallService() = default;

    // Empty handlers unregister.
    virtual void SetHandlers(Handlers handlers) = 0;
    // The key is the game's secret: a stand-in never writes it anywhere.
    virtual void Connect(std::string_view sdkKey) = 0;
    virtual bool IsConnected() const = 0;
    virtual void SetDebugLogging(bool on) = 0;
    virtual void CreatePlacement(std::string_view placement) = 0;
    virtual void RequestContent(std::string_view placement) = 0;
    virtual bool IsContentReady(std::string_view placement) const = 0;
    virtual void ShowContent(std::string_view placement) = 0;
    // Answered by a balance notification, preceded by an earned-currency one when currency was earned
    // since the last report.
    virtual void RequestCurrencyBalance() = 0;
    // Hands the notifications that are due to the handlers; once per frame.
    virtual void Deliver() = 0;
};

} // namespace game
