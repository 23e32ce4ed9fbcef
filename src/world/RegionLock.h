#pragma once

#include "engine/animation/AnimationTarget.h"
#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiMessageReceiver.h"

#include <string_view>
#include <vector>

namespace engine {
class Animation;
class Label;
class Panel;
class SceneObject;
}

namespace game {

class Objective;
class Region;

// The floating panel over a locked region with its three objectives. It follows the region across the
// screen, pops up while the player travels with objectives on, and opens to full size when tapped,
// where a region beside an unlocked one can be bought for gems. Its clips fade it through "alpha".
class RegionLock : public engine::Component, public engine::UiMessageReceiver, public engine::AnimationTarget {
public:
    enum Mode : int { OFF = 0, SHOWING, SHOWN, MAXIZING, MAXIMIZED, UNLOCKING, MINIMIZING, MINIMIZED, HIDING };

    engine::Handle<Region> region;
    // The panel's root: its alpha fades everything on it.
    engine::Handle<engine::Panel> widget;
    std::vector<engine::Handle<Objective>> objectives;
    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::Label> labelTitle;
    engine::Handle<engine::SceneObject> pivotCheatUnlock;
    engine::Handle<engine::SceneObject> pivotFrame;
    engine::Handle<engine::SceneObject> pivotTitleBG;
    Mode mode = OFF;
    bool shown = false;
    bool maximized = false;

    // The first row not ticked whose condition holds now; null when none.
    Objective* GetNewObjectiveMet() const;
    // Every row is there and ticked.
    bool AllTicked() const;
    // The title and the rows from the region's recipe.
    void RefreshObjectiveTexts();
    // Ticks every row whose condition holds now.
    void Refresh();
    static void RefreshAll();

    void Show();
    void Hide();
    void Maximize(bool cheatable);
    void Minimize();
    void Unlock();
    void OnClick();
    // The gem-unlock button.
    void OnCheat();

    void OnUiMessage(std::string_view message) override;
    bool SetAnimatedFloat(std::string_view property, float value) override;
    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnBegin() override;
    void Tick() override;
    void LateTick() override;

private:
    void Play(std::string_view clip) const;
    bool AnimationStopped() const;
    bool WantsToBeShown() const;
    bool FacesTheCamera() const;
};

} // namespace game
