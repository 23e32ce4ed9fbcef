#pragma once

#include "engine/scene/Component.h"

namespace game {

// Ends a capture run once the capture scene's icon rig has written its last icon. A scene without a rig,
// or a rig that does not finish in its time, is an error, so the run exits 1 rather than waiting.
class IconCaptureRun : public engine::Component {
public:
    // Spare time beyond the rig's own waits before the run gives up.
    static constexpr float SpareSeconds = 10;

protected:
    void Tick() override;

private:
    void Quit();
};

} // namespace game
