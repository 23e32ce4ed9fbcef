#pragma once

#include "services/crosspromo/PromoFeed.h"
#include "services/crosspromo/PromoTransition.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Label;
class Panel;
class UiTexture;
} // namespace engine

namespace TXP {

// The full-screen interstitial of the global promotion: its large picture, icon and name, a download
// and a close button, faded in and out in real seconds.
class TolvoCrossPromo_FullScreenPromo : public engine::Component {
public:
    static constexpr float CloseTransition = 0.2f;

    GlobalGameData currentGame;

    void ShowFullscreenPromo(float duration, const GlobalGameData& game);
    // The object stays until the fade has ended.
    void HideFullscreenPromo(float duration);
    void OnClickDownload();
    void OnClickClose();
    bool IsActive() const { return transition.IsActive(); }
    bool IsIntransition() const { return transition.IsIntransition(); }
    // The library's per-frame step.
    void Step(float realSeconds);
    float Alpha() const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;

private:
    engine::Handle<engine::Panel> canvasGroup;
    engine::Handle<engine::UiTexture> gameImage;
    engine::Handle<engine::UiTexture> gameIcon;
    engine::Handle<engine::Label> nameLabel;
    engine::Handle<engine::Button> downloadButton;
    engine::Handle<engine::Button> closeButton;
    PromoTransition transition;
};

} // namespace TXP
