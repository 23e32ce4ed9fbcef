#pragma once

#include "services/crosspromo/PromoTransition.h"
#include "services/crosspromo/TolvoCrossPromo_Main_Games.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class CanvasRect;
class SceneObject;
} // namespace engine

namespace TXP {

// One floating game with its playing video: grows in from nothing at a place off the screen's
// centre, turned, and shrinks away, in real seconds.
class TolvoCrossPromo_Single : public engine::Component {
public:
    PromoGameData promoGame;

    void ShowSingleGameElement(float duration, engine::Vec2 offsetFromScreenCenter, float rotation,
        const PromoGameData& game);
    void HideSingleGameElement(float duration);
    void OnClickGame();
    // Starts the video player.
    void VideoPrepared();
    bool IsActive() const { return transition.IsActive(); }
    bool IsIntransition() const { return transition.IsIntransition(); }
    // The library's per-frame step.
    void Step(float realSeconds);
    const TolvoCrossPromo_Main_Games::Game& Slot() const { return slot; }

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;

private:
    void SetScale(float scale);

    engine::Handle<engine::CanvasRect> rootRect;
    engine::Handle<engine::SceneObject> slotObject;
    TolvoCrossPromo_Main_Games::Game slot;
    PromoTransition transition;
};

} // namespace TXP
