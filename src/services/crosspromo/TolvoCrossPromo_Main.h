#pragma once

#include "services/crosspromo/PromoFeed.h"

#include "engine/base/Easing.h"
#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace engine {
class CanvasRect;
class SceneObject;
} // namespace engine

namespace TXP {

class TolvoCrossPromo_Main_Games;

// The side drawer: a window per screen edge slides in with up to three games whose videos play, and
// pushes a host menu aside by its own size. It counts real seconds, so it slides while the game's
// time stands still.
class TolvoCrossPromo_Main : public engine::Component {
public:
    enum class Position { landscapeLeft, landscapeRight, portraitTop, portraitBottom };
    struct MainWindow {
        Position position = Position::landscapeLeft;
        engine::Handle<engine::SceneObject> root;
        engine::Handle<engine::CanvasRect> rect;
    };
    // What a duration of 0 or less takes.
    static constexpr float ShortestTransition = 0.01f;

    Position position = Position::landscapeLeft;
    engine::Ease transitionCurve = engine::Ease::OutCubic;
    engine::Handle<engine::CanvasRect> overrideMenuRect;
    engine::Handle<engine::CanvasRect> safeZoneRect;
    std::vector<MainWindow> mainWindows;

    void ShowDrawer(float moveIn);
    void HideDrawer(float moveOut);
    // Fills every group's slots with the games and raises the drawer's shown event.
    void Setup(const std::vector<PromoGameData>& games);
    bool IsActive() const { return isActive; }
    bool MainCrossPromoIsActive() const { return isActive; }
    bool IsIntransition() const { return transitionTimer > 0; }
    // The library's per-frame step.
    void Step(float realSeconds);

    // Where the window starts its slide: off its edge by its size and the safe area's inset.
    engine::Vec2 StartPosition() const;
    std::vector<TolvoCrossPromo_Main_Games*> Groups() const;

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;

private:
    const MainWindow* ActiveWindow() const;
    void ChooseWindow();
    void Slide(float t);
    // The host menu's offset that follows the drawer: the lower-left one for the bottom and left edges.
    void MoveHostMenu(engine::Vec2 offset);

    float moveInDuration = 0;
    float moveOutDuration = 0;
    float transitionTimer = 0;
    bool isActive = false;
    std::vector<engine::Handle<TolvoCrossPromo_Main_Games>> groups;
    // The windows as the content lists them, put together at creation.
    std::vector<std::string> windowPositions;
    std::vector<engine::Handle<engine::SceneObject>> windowRoots;
    std::vector<engine::Handle<engine::CanvasRect>> windowRects;
};

} // namespace TXP
