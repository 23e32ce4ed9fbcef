#pragma once

#include "services/crosspromo/PromoFeed.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class CanvasImage;
class SceneObject;
class VideoPlayer;
} // namespace engine

namespace TXP {

// One group of game slots in the drawer. A slot's object holds its button, its video player and the
// picture whose own material blends the still ("_Preview") into the running video ("_Blend").
class TolvoCrossPromo_Main_Games : public engine::Component {
public:
    struct Game {
        engine::Handle<engine::Button> button;
        engine::Handle<engine::VideoPlayer> videoPlayer;
        engine::Handle<engine::CanvasImage> videoMaterial;
        PromoGameData gameData;
    };
    // Still to video within 0.2 s.
    static constexpr float BlendPerSecond = 5;

    std::vector<Game> games;

    // Slot j takes game j, its button shown, its video started and its still asked for; the slots
    // beyond the games hide their buttons.
    void Fill(const std::vector<PromoGameData>& promoGames);
    // Moves every slot's "_Blend" toward its video's state and shows the newest picture.
    void Blend(float realSeconds);
    // One slot's step of the same: the newest picture shown, "_Blend" 5 per second toward whether it plays.
    static void BlendSlot(Game& slot, float realSeconds);
    // The slot's button, player and picture from its object.
    static Game SlotOf(engine::SceneObject& object);
    void StopVideos();

    void OnClickGame(const engine::Button* button);
    void OnClickMore();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override { EnsureSlots(); }

private:
    // The slots from the content, their buttons bound; a group in a window never shown has none yet.
    void EnsureSlots();

    std::vector<engine::Handle<engine::SceneObject>> slots;
    engine::Handle<engine::Button> moreButton;
    bool bound = false;
};

} // namespace TXP
