/*
 * Shows one promoted game as a floating element that grows from nothing, plays its video and
 * shrinks away again. Showing fills the slot, places the element and opens the transition; each
 * step then turns the transition's progress into a scale and, once it reports closed, stops the
 * video and deactivates the object. The library instance supplies the media and receives the
 * clicks and events, and each use of it is skipped when there is none.
 */
#include "services/crosspromo/TolvoCrossPromo_Single.h"

#include "services/crosspromo/TolvoCrossPromo.h"

#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasImage.h"
#include "engine/ui/CanvasRect.h"
#include "engine/video/VideoPlayer.h"

#include <glm/gtc/quaternion.hpp>

namespace TXP {

void TolvoCrossPromo_Single::OnCreate()
{
    // The slot has to be resolved first, because the button hooked below comes out of it.
    if (engine::SceneObject* object = slotObject.Get())
        slot = TolvoCrossPromo_Main_Games::SlotOf(*object);
    if (engine::Button* button = slot.button.Get())
        button->onClick.Add([this] { OnClickGame(); });
}

void TolvoCrossPromo_Single::SetScale(float scale)
{
    if (engine::CanvasRect* rect = rootRect.Get())
        rect->GetNode().SetLocalScale({scale, scale, 1});
}

void TolvoCrossPromo_Single::ShowSingleGameElement(
    float duration, engine::Vec2 offsetFromScreenCenter, float rotation, const PromoGameData& game)
{
    promoGame = game;
    slot.gameData = game;
    if (TolvoCrossPromo* library = TolvoCrossPromo::Instance()) {
        if (engine::VideoPlayer* player = slot.videoPlayer.Get())
            library->PlayVideo(*player, TolvoCrossPromo::FileAddress(game.videoClip));
        // The image is looked up again when the texture arrives, and a null texture leaves the
        // earlier preview in place.
        library->GetImage(game.videoPreviewImage, [this](std::shared_ptr<engine::Texture> texture, const std::string&) {
            engine::CanvasImage* picture = slot.videoMaterial.Get();
            if (texture && picture && picture->GetMaterial())
                picture->GetMaterial()->SetTexture("_Preview", std::move(texture));
        });
    }
    if (engine::CanvasRect* rect = rootRect.Get()) {
        rect->SetAnchoredPosition(offsetFromScreenCenter);
        // The angle comes in degrees and turns the element about the z axis, so 180 becomes pi
        // radians.
        rect->GetNode().SetLocalRotation(glm::angleAxis(glm::radians(rotation), engine::Vec3(0, 0, 1)));
    }
    // Scale goes to zero before the object is activated, so it does not appear at a size left from
    // an earlier showing.
    SetScale(0);
    transition.Open(duration);
    Object().SetActive(true);
    if (TolvoCrossPromo* library = TolvoCrossPromo::Instance(); library && library->singleShown.HasSubscribers())
        library->singleShown.Raise(game.androidBundleId);
}

void TolvoCrossPromo_Single::HideSingleGameElement(float duration)
{
    transition.Close(duration);
    // Raised as the shrinking begins, so listeners hear of it before Step deactivates the object.
    if (TolvoCrossPromo* library = TolvoCrossPromo::Instance(); library && library->singleClosed.HasSubscribers())
        library->singleClosed.Raise();
}

void TolvoCrossPromo_Single::OnClickGame()
{
    if (TolvoCrossPromo* library = TolvoCrossPromo::Instance())
        library->OnClickedGame(promoGame);
}

void TolvoCrossPromo_Single::VideoPrepared()
{
    if (engine::VideoPlayer* player = slot.videoPlayer.Get())
        player->Play();
}

void TolvoCrossPromo_Single::Step(float realSeconds)
{
    if (const auto progress = transition.Step(realSeconds)) {
        SetScale(progress->value);
        if (progress->closed) {
            if (engine::VideoPlayer* player = slot.videoPlayer.Get())
                player->Stop();
            Object().SetActive(false);
            // A closed element skips the blend below, since its video has just been stopped.
            return;
        }
    }
    TolvoCrossPromo_Main_Games::BlendSlot(slot, realSeconds);
}

void TolvoCrossPromo_Single::ReadFields(engine::FieldReader& f)
{
    Component::ReadFields(f);
    f.Ref("rootRect", rootRect);
    f.Ref("slot", slotObject);
}

void TolvoCrossPromo_Single::WriteFields(engine::FieldWriter& f) const
{
    Component::WriteFields(f);
    f.Ref("rootRect", rootRect);
    f.Ref("slot", slotObject);
}

} // namespace TXP
