#pragma once

#include "core/Page.h"

#include "engine/base/Handle.h"

namespace engine {
class Animation;
}

namespace game {

class City;
class Shoreline;

// The entry onto the globe: clears what the title screen showed, flies to the current city and either
// starts the first-play tutorial or brings the saved world back, then enters the arrival checks.
class Page_SpinningTheGlobe : public Page {
public:
    static constexpr float MaxFlightSeconds = 4;
    static constexpr float CityAltitude = 2;

    static inline Page_SpinningTheGlobe* instance = nullptr;
    static void Reset() { instance = nullptr; }

    // Read by the picture cards; false from the entry's first frame on.
    bool showingIntro = true;
    engine::Handle<Shoreline> shore;
    engine::Handle<engine::Animation> anim;

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_ShowGameContent();
    void ClearStage();
    // The flight's length in seconds.
    static float StartCameraFlight(const City& city);
    static void SetUpWorld(City& city);
    static void BringInAvatar(const City& city);
};

} // namespace game
