#pragma once

#include "core/Page.h"

#include "engine/base/Handle.h"

#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

class City;

// The hub every flow returns to: entering the state runs the arrival checks in their fixed order, each
// of which may hand the player to another screen that comes back here; when none has anything to do the
// game is saved and the travel board is shown.
class Page_CityArrival : public Page {
public:
    static inline Page_CityArrival* instance = nullptr;
    static void Reset();

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;

    // The character checks of an arrival; true when one of the first three rules started something.
    static bool OnCityArrival(City& city);

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_CheckForArrivalEvents();
    // An item whose pickup can never end (hidden, or without its animation) is not waited for.
    bool IsItemBeingPickedUp();

    // Logged once each.
    std::vector<engine::Handle<engine::SceneObject>> itemsNotWaitedFor;
};

} // namespace game
