#include "services/LocalOfferWallService.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"

#include <string>

namespace game {

namespace {

// The account's totals: all currency earned on the wall, and how much of it was reported to the game.
constexpr std::string_view EarnedKey = "earned";
constexpr std::string_view ReportedKey = "reported";

} // namespace

LocalOfferWallService::LocalOfferWallService() : LocalOfferWallService(Script {}) {}

LocalOfferWallService::LocalOfferWallService(Script script) : script(script), log(LogFileName) { LoadAccount(); }

void LocalOfferWallService::LoadAccount()
{
    const bool exists = engine::FileSystem::Exists(engine::FileSystem::DataPath(AccountFileName));
    if (!account.Load(AccountFileName, true) && exists)
        engine::Log::Warning("The offer wall's account \"" + std::string(AccountFileName)
            + "\" could not be read; it is set aside and the balance starts at 0");
}

void LocalOfferWallService::SaveAccount() { account.Save(); }

void LocalOfferWallService::Earn(int32_t amount)
{
    if (amount <= 0)
        return;
    account.SetInt(EarnedKey, account.GetInt(EarnedKey) + amount);
    SaveAccount();
}

int32_t LocalOfferWallService::Balance() const { return account.GetInt(EarnedKey); }

void LocalOfferWallService::SetHandlers(Handlers newHandlers)
{
    handlers = std::move(newHandlers);
    log.Append("offerwall_set_handlers", {{"registered", handlers.connectSucceeded ? "true" : "false"}});
}

void LocalOfferWallService::Connect(std::string_view)
{
    // The key is a secret: it stays out of the log.
    log.Append("offerwall_connect");
    due.After(script.connectAfterFrames, [this] {
        connected = script.connects;
        if (connected && handlers.connectSucceeded)
            handlers.connectSucceeded();
        else if (!connected && handlers.connectFailed)
            handlers.connectFailed("No connection to the offer wall");
    });
}

void LocalOfferWallService::SetDebugLogging(bool on)
{
    log.Append("offerwall_set_debug_logging", {{"on", on ? "true" : "false"}});
}

void LocalOfferWallService::CreatePlacement(std::string_view placement)
{
    log.Append("offerwall_create_placement", {{"placement", std::string(placement)}});
    placementName = placement;
}

void LocalOfferWallService::RequestContent(std::string_view placement)
{
    log.Append("offerwall_request_content", {{"placement", std::string(placement)}});
    contentReady = false;
    const std::string name(placement);
    due.After(script.contentAfterFrames, [this, name] {
        if (!script.contentLoads) {
            if (handlers.requestFailed)
                handlers.requestFailed(name, "No offers");
            return;
        }
        contentReady = true;
        if (handlers.requestSucceeded)
            handlers.requestSucceeded(name);
        if (handlers.contentReady)
            handlers.contentReady(name);
    });
}

bool LocalOfferWallService::IsContentReady(std::string_view placement) const
{
    return connected && contentReady && !placementName.empty() && placement == placementName;
}

void LocalOfferWallService::ShowContent(std::string_view placement)
{
    log.Append("offerwall_show_content", {{"placement", std::string(placement)}});
    contentReady = false;
    const std::string name(placement);
    due.After(1, [this, name] {
        if (handlers.contentShown)
            handlers.contentShown(name);
    });
    due.After(script.dismissAfterFrames, [this, name] {
        Earn(script.earnedPerVisit);
        if (handlers.contentDismissed)
            handlers.contentDismissed(name);
    });
}

void LocalOfferWallService::RequestCurrencyBalance()
{
    log.Append("offerwall_request_balance");
    due.After(script.balanceAfterFrames, [this] {
        if (!connected) {
            if (handlers.balanceFailed)
                handlers.balanceFailed("Not connected");
            return;
        }
        const int32_t earned = account.GetInt(EarnedKey);
        const int32_t unreported = earned - account.GetInt(ReportedKey);
        if (unreported > 0) {
            account.SetInt(ReportedKey, earned);
            SaveAccount();
            if (handlers.earnedCurrency)
                handlers.earnedCurrency(CurrencyName, unreported);
        }
        if (handlers.balance)
            handlers.balance(CurrencyName, earned);
    });
}

void LocalOfferWallService::Deliver() { due.Deliver(); }

} // namespace game
