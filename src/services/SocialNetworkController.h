#pragma once

#include "services/SocialNetworkService.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Label;
class UiTexture;
} // namespace engine

namespace game {

// The social-network login, a component in "Main": it starts the network's SDK when created, logs in
// with read permissions and shows the profile's fields, picture and the SDK's status in the title
// page's labels. Nothing of the game's progress depends on it. No personal field reaches the log.
class SocialNetworkController : public engine::Component {
public:
    static constexpr std::array<std::string_view, 3> Permissions {"public_profile", "email", "user_friends"};
    static constexpr std::string_view ProfilePath = "/me?fields=id,first_name,last_name,gender,email";
    static constexpr std::string_view PicturePath = "/me/picture?type=square&height=128&width=128";
    static constexpr std::string_view StatusCreated = "Social login";
    static constexpr std::string_view StatusInitialising = "Connecting…";
    static constexpr std::string_view StatusInitialised = "Connected";
    static constexpr std::string_view StatusFailed = "Social login unavailable";
    static constexpr std::string_view StatusCancelled = "Login cancelled";
    static constexpr std::string_view StatusLoggedIn = "Logged In";

    static inline SocialNetworkController* instance = nullptr;

    static void LogInButton();
    static void LogOutButton();
    // Sends a named app event, with no value and no parameters.
    static void LogEvent(std::string_view eventName);

    // Replaces the local stand-in, which is made on first use otherwise (with the settings' address).
    static void SetService(std::unique_ptr<SocialNetworkService> service);
    static SocialNetworkService& Service();
    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;
    void Tick() override;
    void OnRemoved() override;

private:
    void LogIn();
    void InitCallback();
    void AuthCallback();
    void GraphCallback(const SocialNetworkService::GraphResult& result);
    void ProfilePhotoCallback(const SocialNetworkService::GraphResult& result);
    static void SetLabel(const engine::Handle<engine::Label>& label, std::string_view text);
    template <class Self, class Fields>
    static void RefFields(Self& self, Fields& fields);

    engine::Handle<engine::UiTexture> texProfileImage;
    engine::Handle<engine::Label> txtProfileID;
    engine::Handle<engine::Label> txtProfileFirstName;
    engine::Handle<engine::Label> txtProfileLastName;
    engine::Handle<engine::Label> txtProfileGender;
    engine::Handle<engine::Label> txtProfileEmail;
    engine::Handle<engine::Label> txtProfileStatus;
    bool failureLogged = false;

    static inline std::unique_ptr<SocialNetworkService> service;
};

} // namespace game
