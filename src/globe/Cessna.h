#pragma once

#include "engine/scene/Component.h"

namespace game {

// The small propeller plane: hums once the game has run a second, and in the helicopter view carries
// the camera along behind it when its object's name says it is the one.
class Cessna : public engine::Component {
public:
    static constexpr const char* FollowedName = "Sesna";
    static constexpr float CameraAltitude = 1.5f;
    static constexpr float CameraTilt = -60;

    bool soundStarted = false;

protected:
    void Tick() override;

private:
    void StartSound();
    void CarryCamera() const;
};

} // namespace game
