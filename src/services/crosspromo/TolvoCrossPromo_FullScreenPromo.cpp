/*
 * Runs a full-screen promotion from its opening to its close. Showing it starts the transition,
 * fills in the name and asks the library for two pictures, which reach their widgets later through
 * a callback. Showing and hiding only start a fade; Step has to be called each frame to carry it
 * on. Clicks are passed to the library, and the game remembered at showing supplies the bundle id
 * for the closed event.
 */
#include "services/crosspromo/TolvoCrossPromo_FullScreenPromo.h"

#include "services/crosspromo/TolvoCrossPromo.h"

#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiTexture.h"

namespace TXP {

void TolvoCrossPromo_FullScreenPromo::OnCreate()
{
    if (engine::Button* download = downloadButton.Get())
        download->onClick.Add([this] { OnClickDownload(); });
    if (engine::Button* close = closeButton.Get())
        close->onClick.Add([this] { OnClickClose(); });
}

float TolvoCrossPromo_FullScreenPromo::Alpha() const
{
    const engine::Panel* group = canvasGroup.Get();
    // Without a panel there is nothing to fade, so the promotion counts as fully opaque.
    return group ? group->Alpha() : 1;
}

void TolvoCrossPromo_FullScreenPromo::ShowFullscreenPromo(float duration, const GlobalGameData& game)
{
    transition.Open(duration);
    Object().SetActive(true);
    // Starts transparent, so the alpha left by an earlier showing is not seen before Step takes
    // over the fade.
    if (engine::Panel* group = canvasGroup.Get())
        group->SetAlpha(0);
    currentGame = game;
    if (engine::Label* label = nameLabel.Get())
        label->SetText(game.appName);
    TolvoCrossPromo* library = TolvoCrossPromo::Instance();
    // Without a library the name and the fade still work, but no pictures are requested and no
    // shown event is raised.
    if (!library)
        return;
    // Holds its own copy of the game, so a picture that arrives after this call doesn't depend on
    // the caller's reference.
    const auto arrived = [this, game](std::shared_ptr<engine::Texture> texture, const std::string& id) {
        if (!texture)
            return;
        // One callback serves both requests; the id tells which widget the picture belongs to.
        engine::UiTexture* picture = id == game.largeImage ? gameImage.Get()
                                   : id == game.iconImage ? gameIcon.Get() : nullptr;
        if (picture)
            picture->SetTexture(std::move(texture));
    };
    library->GetSprite(game.largeImage, arrived);
    library->GetSprite(game.iconImage, arrived);
    library->interstitialShown.Raise(game.androidBundleId);
}

void TolvoCrossPromo_FullScreenPromo::HideFullscreenPromo(float duration) { transition.Close(duration); }

void TolvoCrossPromo_FullScreenPromo::OnClickDownload()
{
    if (TolvoCrossPromo* library = TolvoCrossPromo::Instance())
        library->OnClickedFullscreenPromo();
}

void TolvoCrossPromo_FullScreenPromo::OnClickClose()
{
    // The closed event below goes out at the click, while the fade of 0.2 s is still to run.
    HideFullscreenPromo(CloseTransition);
    if (TolvoCrossPromo* library = TolvoCrossPromo::Instance())
        library->interstitialClosed.Raise(currentGame.androidBundleId);
}

void TolvoCrossPromo_FullScreenPromo::Step(float realSeconds)
{
    transition.Fade(realSeconds, canvasGroup.Get(), Object());
}

void TolvoCrossPromo_FullScreenPromo::ReadFields(engine::FieldReader& f)
{
    Component::ReadFields(f);
    f.Ref("canvasGroup", canvasGroup);
    f.Ref("gameImage", gameImage);
    f.Ref("gameIcon", gameIcon);
    f.Ref("nameLabel", nameLabel);
    f.Ref("downloadButton", downloadButton);
    f.Ref("closeButton", closeButton);
}

void TolvoCrossPromo_FullScreenPromo::WriteFields(engine::FieldWriter& f) const
{
    Component::WriteFields(f);
    f.Ref("canvasGroup", canvasGroup);
    f.Ref("gameImage", gameImage);
    f.Ref("gameIcon", gameIcon);
    f.Ref("nameLabel", nameLabel);
    f.Ref("downloadButton", downloadButton);
    f.Ref("closeButton", closeButton);
}

} // namespace TXP
