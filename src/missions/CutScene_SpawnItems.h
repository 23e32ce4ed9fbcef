#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

namespace game {

class GeoPos;
class Mission;

// The pop-up of a mission's task items and sub-mission characters at their cities, with camera
// flights to those the mission reveals. A mission script runs it on the runner and waits for it.
class CutScene_SpawnItems : public engine::Component {
public:
    static constexpr float MinZoom = 1.5f;
    static constexpr float MaxZoom = 5;

    // The flight altitude: wide enough to frame the largest hop between the revealed places in turn,
    // starting at the camera.
    static float ZoomAltitude(const GeoPos& camera, const Mission& mission);

    engine::Sequence Sequence_PopupItems(Mission& mission);
};

} // namespace game
