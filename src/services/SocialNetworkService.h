#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// What the game needs of a social network's SDK: initialise, log in with read permissions, two
// profile requests, log out and named app events. Answers reach the game on its own thread, in Update.
class SocialNetworkService {
public:
    // One answer to a profile request: its raw text, its fields when it is a JSON object, and its
    // bytes (a picture's). error is empty when the request succeeded.
    struct GraphResult {
        std::string error;
        std::string rawResult;
        std::map<std::string, std::string, std::less<>> fields;
    };
    using InitDelegate = std::function<void()>;
    // Whether the game is shown: the network's own screens cover it meanwhile.
    using VisibilityDelegate = std::function<void(bool gameShown)>;
    using AuthDelegate = std::function<void()>;
    using GraphDelegate = std::function<void(const GraphResult&)>;

    virtual ~SocialNetworkService() = default;

    virtual bool IsInitialized() const = 0;
    virtual void Init(InitDelegate onInit, VisibilityDelegate onVisibility) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, AuthDelegate onAuth) = 0;
    virtual bool IsLoggedIn() const = 0;
    // path: "/me?fields=..." or "/me/picture?...".
    virtual void GraphGet(std::string_view path, GraphDelegate onAnswer) = 0;
    virtual void LogOut() = 0;
    virtual void LogAppEvent(std::string_view name) = 0;
    // Hands finished answers to their delegates; called once a frame.
    virtual void Update() = 0;
};

} // namespace game
