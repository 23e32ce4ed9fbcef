#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <string_view>

namespace engine {
class Button;
class Label;
}

namespace game {

// A developer's panel over the game's own ad gateway: the readiness of the rewarded video and of the
// offer wall, a button for each, and the outcome of the last try.
class AdTestPanel final : public engine::Component, public engine::UiMessageReceiver {
public:
    static constexpr std::string_view NotInitialized = "NOT INITIALIZED";
    static constexpr std::string_view VideoReady = "VIDEO READY";
    static constexpr std::string_view VideoNotReady = "VIDEO NOT READY";

    void OnWatch();
    void OnOfferwall();
    void OnUiMessage(std::string_view message) override;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override;

private:
    engine::Sequence Sequence_Watching(std::string_view placement);
    void ShowResult(std::string_view text);

    engine::Handle<engine::Button> btnWatch;
    engine::Handle<engine::Label> txtResult;
    engine::Handle<engine::Label> txtVideoStatus;
    engine::Handle<engine::Label> txtOfferwallStatus;
};

} // namespace game
