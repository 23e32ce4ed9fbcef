/*
 * Fills a group of slots with games and blends each slot from its still picture to its video. The
 * slots are bound once, by OnCreate or by the first Fill, whichever comes first. Fill then starts
 * the videos and requests the stills, Blend moves the materials on frame by frame, and StopVideos
 * ends playback. Clicks are traced back to a slot by its button and reported to the library.
 */
#include "services/crosspromo/TolvoCrossPromo_Main_Games.h"

#include "services/crosspromo/TolvoCrossPromo.h"

#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasImage.h"
#include "engine/video/VideoPlayer.h"

#include <algorithm>

namespace TXP {

void TolvoCrossPromo_Main_Games::EnsureSlots()
{
    if (bound)
        return;
    // Set before binding, so that a second call returns early; otherwise every button would get a
    // second handler and report each click twice.
    bound = true;
    games.clear();
    for (const auto& slot : slots) {
        engine::SceneObject* object = slot.Get();
        if (!object)
            continue;
        Game game = SlotOf(*object);
        // The handler captures no slot, only the group; OnClickGame finds the slot from the button
        // being clicked.
        if (engine::Button* button = game.button.Get())
            button->onClick.Add([this] { OnClickGame(engine::Button::Current()); });
        games.push_back(std::move(game));
    }
    if (engine::Button* more = moreButton.Get())
        more->onClick.Add([this] { OnClickMore(); });
}

void TolvoCrossPromo_Main_Games::Fill(const std::vector<PromoGameData>& promoGames)
{
    EnsureSlots();
    TolvoCrossPromo* library = TolvoCrossPromo::Instance();
    for (size_t j = 0; j < games.size(); ++j) {
        Game& slot = games[j];
        engine::Button* button = slot.button.Get();
        // With three slots and two games, slot 2 is hidden here. A later Fill with three games
        // shows it again.
        if (j >= promoGames.size()) {
            if (button)
                button->Object().SetActive(false);
            continue;
        }
        slot.gameData = promoGames[j];
        if (button)
            button->Object().SetActive(true);
        if (!library)
            continue;
        if (engine::VideoPlayer* player = slot.videoPlayer.Get())
            library->PlayVideo(*player, TolvoCrossPromo::FileAddress(slot.gameData.videoClip));
        // The still may arrive after another Fill has given the slots other games. The callback
        // therefore looks for the slot that holds this game now, instead of remembering an index,
        // and drops the picture when no slot does.
        library->GetImage(slot.gameData.videoPreviewImage,
            [this, game = slot.gameData](std::shared_ptr<engine::Texture> texture, const std::string&) {
                if (!texture)
                    return;
                for (Game& holder : games)
                    if (holder.gameData == game) {
                        if (engine::CanvasImage* picture = holder.videoMaterial.Get(); picture && picture->GetMaterial())
                            picture->GetMaterial()->SetTexture("_Preview", std::move(texture));
                        return;
                    }
            });
    }
}

TolvoCrossPromo_Main_Games::Game TolvoCrossPromo_Main_Games::SlotOf(engine::SceneObject& object)
{
    Game game;
    game.button = engine::Handle<engine::Button>(object.GetComponent<engine::Button>());
    game.videoPlayer = engine::Handle<engine::VideoPlayer>(object.GetComponentInChildren<engine::VideoPlayer>(true));
    game.videoMaterial = engine::Handle<engine::CanvasImage>(object.GetComponentInChildren<engine::CanvasImage>(true));
    return game;
}

void TolvoCrossPromo_Main_Games::Blend(float realSeconds)
{
    for (Game& slot : games)
        BlendSlot(slot, realSeconds);
}

// At 60 frames per second a step is 5 / 60, about 0.083, so the still gives way to the video in
// about 12 frames. A slot whose player is missing or not playing goes back to the still at the
// same pace.
void TolvoCrossPromo_Main_Games::BlendSlot(Game& slot, float realSeconds)
{
    engine::CanvasImage* picture = slot.videoMaterial.Get();
    if (!picture || !picture->Object().ActiveInHierarchy() || !picture->GetMaterial())
        return;
    const engine::VideoPlayer* player = slot.videoPlayer.Get();
    const bool playing = player && player->IsPlaying();
    // The player's texture can change while it plays, so it is compared each frame and set only
    // when it differs.
    if (playing && picture->GetTexture() != player->Texture())
        picture->SetTexture(player->Texture());
    engine::Material& material = *picture->GetMaterial();
    const float step = BlendPerSecond * realSeconds * (playing ? 1.0f : -1.0f);
    material.SetFloat("_Blend", std::clamp(material.GetFloat("_Blend") + step, 0.0f, 1.0f));
}

void TolvoCrossPromo_Main_Games::StopVideos()
{
    // Only players active in the scene are stopped, so this has to run before the drawer's object
    // is switched off.
    for (Game& slot : games)
        if (engine::VideoPlayer* player = slot.videoPlayer.Get(); player && player->Object().ActiveInHierarchy())
            player->Stop();
}

void TolvoCrossPromo_Main_Games::OnClickGame(const engine::Button* button)
{
    TolvoCrossPromo* library = TolvoCrossPromo::Instance();
    if (!button || !library)
        return;
    for (const Game& slot : games)
        if (slot.button.Get() == button) {
            // A copy, so the event still has the right id if the library's click handling refills
            // the slots.
            const PromoGameData game = slot.gameData;
            library->OnClickedGame(game);
            library->drawerClicked.Raise(game.androidBundleId);
            return;
        }
}

void TolvoCrossPromo_Main_Games::OnClickMore()
{
    if (TolvoCrossPromo* library = TolvoCrossPromo::Instance()) {
        library->OnClickedMoreGames();
        library->drawerMoreGamesClicked.Raise();
    }
}

void TolvoCrossPromo_Main_Games::ReadFields(engine::FieldReader& f)
{
    Component::ReadFields(f);
    f.Ref("slots", slots);
    f.Ref("moreButton", moreButton);
}

void TolvoCrossPromo_Main_Games::WriteFields(engine::FieldWriter& f) const
{
    Component::WriteFields(f);
    f.Ref("slots", slots);
    f.Ref("moreButton", moreButton);
}

} // namespace TXP
