#pragma once

#include "engine/scene/Component.h"

namespace game {

class Mission;

// The auto-play tool's component; it hosts the shortcuts that finish a mission and what it leaves
// pending with no scene at all.
class AutoPlay : public engine::Component {
public:
    static inline AutoPlay* instance = nullptr;

    // The mission with its rewards and follow-ups at once; silent also performs the region unlocks
    // and one level-up it leaves pending.
    void CompleteMissionInstantly(Mission& mission, bool silent, bool spawn_new_missions, bool move_avatar);
    // Every region whose objectives all hold opens, with no unlock scene.
    void PerformPendingUnlocksInstantly();
    // One level at most, with no gift screen.
    void CompletePendingLevelUp();
    // The story chains' completability evaluated again; the arguments are not read.
    void RemoveUncompletableMissionsFromRegion(int region_index, bool force);

    static void Reset() { instance = nullptr; }

protected:
    void OnBegin() override { instance = this; }
    void OnRemoved() override;
};

} // namespace game
