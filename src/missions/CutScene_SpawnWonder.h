#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <vector>

namespace game {

class Wonder;

// A souvenir rising from the ground with dust, fireworks, a star and a banner.
class CutScene_SpawnWonder : public engine::Component {
public:
    static constexpr float PuffsPerSecond = 200;

    // The dust puffs of one frame; the fraction left over carries into the next.
    static int PuffsThisFrame(float& remainder, float frame_time);
    // Emits up to count puffs where world points lie below the land surface, every point once when
    // there are too few, else drawn at random; returns the puffs emitted.
    static int EmitDust(const std::vector<engine::Vec3>& crossings, int count);

    engine::Sequence Sequence_SpawnWonder(Wonder& wonder);

private:
    static engine::Sequence Sequence_Dust(Wonder& wonder);
};

} // namespace game
