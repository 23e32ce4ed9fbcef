#pragma once

#include "services/OfferWallService.h"

#include "services/ScriptedNotifications.h"

#include "core/EventLogFile.h"
#include "core/SaveFile.h"

#include <cstdint>
#include <string>

namespace game {

// The stand-in for the offer-wall SDK: every call becomes one JSON line of "ads.log" in the data folder,
// and its notifications follow a script, counted in frames of Deliver. What the player earned on the
// wall is kept in its own account file, "offerwall.txt", and reported once, at the next balance request.
class LocalOfferWallService final : public OfferWallService {
public:
    static constexpr std::string_view LogFileName = "ads.log";
    static constexpr std::string_view AccountFileName = "offerwall.txt";
    static constexpr std::string_view CurrencyName = "gems";

    // What the stand-in answers. Frames count calls of Deliver after the call that asked; a negative
    // count never comes.
    struct Script {
        bool connects = true;
        int connectAfterFrames = 1;
        bool contentLoads = true;
        int contentAfterFrames = 1;
        int balanceAfterFrames = 1;
        // Earned on each visit, booked to the account when the wall closes.
        int32_t earnedPerVisit = 0;
        int dismissAfterFrames = 30;
    };

    LocalOfferWallService();
    explicit LocalOfferWallService(Script script);

    Script& GetScript() { return script; }
    // Books currency to the account as the wall's advertisers would.
    void Earn(int32_t amount);
    int32_t Balance() const;

    void SetHandlers(Handlers handlers) override;
    void Connect(std::string_view sdkKey) override;
    bool IsConnected() const override { return connected; }
    void SetDebugLogging(bool on) override;
    void CreatePlacement(std::string_view placement) override;
    void RequestContent(std::string_view placement) override;
    bool IsContentReady(std::string_view placement) const override;
    void ShowContent(std::string_view placement) override;
    void RequestCurrencyBalance() override;
    void Deliver() override;

private:
    void LoadAccount();
    void SaveAccount();

    Script script;
    EventLogFile log;
    SaveFile account;
    Handlers handlers;
    ScriptedNotifications due;
    bool connected = false;
    std::string placementName;
    bool contentReady = false;
};

} // namespace game
