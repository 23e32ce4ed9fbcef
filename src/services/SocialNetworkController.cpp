#include "services/SocialNetworkController.h"

#include "services/LocalSocialNetwork.h"

#include "core/GameSettings.h"
#include "core/Page_Popup.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"

#include <string>
#include <vector>

namespace game {

void SocialNetworkController::LogInButton()
{
    // The player hears why nothing opens; the network still answers the login, as cancelled.
    if (!instance || !Service().IsInitialized())
        Page_Popup::ShowNote("note_login_unavailable");
    if (instance)
        instance->LogIn();
}

void SocialNetworkController::LogOutButton()
{
    Service().LogOut();
    engine::Log::Message("User logged out");
}

void SocialNetworkController::LogEvent(std::string_view eventName) { Service().LogAppEvent(eventName); }

void SocialNetworkController::SetService(std::unique_ptr<SocialNetworkService> replacement)
{
    service = std::move(replacement);
}

SocialNetworkService& SocialNetworkController::Service()
{
    if (!service) {
        const GameSettings* settings = GameSettings::Instance();
        service = std::make_unique<LocalSocialNetwork>(settings ? settings->urlSocialNetworkService : "");
    }
    return *service;
}

void SocialNetworkController::Reset()
{
    service.reset();
    instance = nullptr;
}

// One list of the scene-set fields for reading and writing them.
template <class Self, class Fields>
void SocialNetworkController::RefFields(Self& self, Fields& fields)
{
    fields.Ref("texProfileImage", self.texProfileImage);
    fields.Ref("txtProfileID", self.txtProfileID);
    fields.Ref("txtProfileFirstName", self.txtProfileFirstName);
    fields.Ref("txtProfileLastName", self.txtProfileLastName);
    fields.Ref("txtProfileGender", self.txtProfileGender);
    fields.Ref("txtProfileEmail", self.txtProfileEmail);
    fields.Ref("txtProfileStatus", self.txtProfileStatus);
}

void SocialNetworkController::ReadFields(engine::FieldReader& fields) { RefFields(*this, fields); }

void SocialNetworkController::WriteFields(engine::FieldWriter& fields) const { RefFields(*this, fields); }

void SocialNetworkController::OnCreate()
{
    SetLabel(txtProfileEmail, StatusCreated);
    instance = this;
    SocialNetworkService& sdk = Service();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        engine::Log::Message("Social network initialised");
        SetLabel(txtProfileStatus, StatusInitialised);
        return;
    }
    const engine::Handle<SocialNetworkController> self(this);
    sdk.Init(
        [self] {
            if (self)
                self->InitCallback();
        },
        [](bool gameShown) { engine::Time::timeScale = gameShown ? 1.0f : 0.0f; });
    SetLabel(txtProfileStatus, StatusInitialising);
}

void SocialNetworkController::Tick()
{
    // The service belongs to the whole run; only the instance delivers its answers.
    if (instance == this)
        Service().Update();
}

void SocialNetworkController::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void SocialNetworkController::LogIn()
{
    std::vector<std::string> permissions(Permissions.begin(), Permissions.end());
    const engine::Handle<SocialNetworkController> self(this);
    Service().LogInWithReadPermissions(permissions, [self] {
        if (self)
            self->AuthCallback();
    });
}

void SocialNetworkController::InitCallback()
{
    SocialNetworkService& sdk = Service();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        SetLabel(txtProfileStatus, StatusInitialised);
        return;
    }
    if (!failureLogged)
        engine::Log::Message("The social network could not be initialised (no service address is set, or it did "
                             "not answer); the social login is unavailable");
    failureLogged = true;
    SetLabel(txtProfileStatus, StatusFailed);
}

void SocialNetworkController::AuthCallback()
{
    SocialNetworkService& sdk = Service();
    if (!sdk.IsLoggedIn()) {
        engine::Log::Message("User cancelled login");
        SetLabel(txtProfileStatus, StatusCancelled);
        return;
    }
    SetLabel(txtProfileStatus, StatusLoggedIn);
    // The user id, the permissions and the profile are the player's: none of them goes to the log,
    // and no invitation is sent in the player's name.
    engine::Log::Message("User logged in");
    const engine::Handle<SocialNetworkController> self(this);
    sdk.GraphGet(ProfilePath, [self](const SocialNetworkService::GraphResult& result) {
        if (self)
            self->GraphCallback(result);
    });
    sdk.GraphGet(PicturePath, [self](const SocialNetworkService::GraphResult& result) {
        if (self)
            self->ProfilePhotoCallback(result);
    });
}

void SocialNetworkController::GraphCallback(const SocialNetworkService::GraphResult& result)
{
    if (!result.error.empty())
        return;
    const std::pair<std::string_view, std::pair<const engine::Handle<engine::Label>*, std::string_view>> labels[] = {
        {"id", {&txtProfileID, "ID = "}}, {"first_name", {&txtProfileFirstName, "firstname= "}},
        {"last_name", {&txtProfileLastName, "lastname= "}}, {"gender", {&txtProfileGender, "gender= "}},
        {"email", {&txtProfileEmail, "email= "}}};
    for (const auto& [key, target] : labels) {
        const auto found = result.fields.find(key);
        if (found != result.fields.end())
            SetLabel(*target.first, std::string(target.second) + found->second);
    }
    engine::Log::Message("Profile received");
}

void SocialNetworkController::ProfilePhotoCallback(const SocialNetworkService::GraphResult& result)
{
    if (!result.error.empty())
        return;
    std::optional<engine::Image> picture = engine::Image::Decode(result.rawResult, "profile picture");
    if (!picture)
        return;
    if (engine::UiTexture* texture = texProfileImage.Get())
        texture->SetTexture(std::make_shared<engine::Texture>(std::move(*picture), "profile picture"));
}

void SocialNetworkController::SetLabel(const engine::Handle<engine::Label>& label, std::string_view text)
{
    if (engine::Label* target = label.Get())
        target->SetText(std::string(text));
}

} // namespace game
