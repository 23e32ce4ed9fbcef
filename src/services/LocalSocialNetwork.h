#pragma once

#include "services/SocialNetworkService.h"

#include "core/EventLogFile.h"

#include "engine/net/WebRequest.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The stand-in for the social network's SDK: app events go to "social.log" in the data folder; the
// initialisation, the login and the profile requests are web requests to the settings' address
// (urlSocialNetworkService): "/init", "/login?permissions=..." answered {"user_id": ...}, and the
// profile paths as asked. Without an address (the shipped default) it never initialises.
class LocalSocialNetwork final : public SocialNetworkService {
public:
    static constexpr std::string_view LogFileName = "social.log";

    // base: the service's address without a trailing "/"; empty for none.
    explicit LocalSocialNetwork(std::string base);

    bool IsInitialized() const override { return initialized; }
    void Init(InitDelegate onInit, VisibilityDelegate onVisibility) override;
    void ActivateApp() override;
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, AuthDelegate onAuth) override;
    bool IsLoggedIn() const override { return loggedIn; }
    void GraphGet(std::string_view path, GraphDelegate onAnswer) override;
    void LogOut() override { loggedIn = false; }
    void LogAppEvent(std::string_view name) override;
    void Update() override;

private:
    using Handler = std::function<void(const engine::WebResponse&)>;
    struct Pending {
        std::unique_ptr<engine::WebRequest> request;
        Handler handler;
    };
    // A request to the service, its answer handed to handler in a later Update.
    void Send(std::string_view path, Handler handler);
    // Runs in the next Update, as an answer would.
    void Later(std::function<void()> step);

    std::string base;
    bool initialized = false;
    bool loggedIn = false;
    VisibilityDelegate visibility;
    std::vector<Pending> pending;
    std::vector<std::function<void()>> later;
    EventLogFile events;
};

} // namespace game
