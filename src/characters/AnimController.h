#pragma once

#include "core/Timer.h"

#include "engine/scene/Component.h"

#include <string>
#include <string_view>

namespace game {

// Plays a clip of its object's animation after a delay, optionally with a second one queued behind it.
class AnimController : public engine::Component {
public:
    Timer timer;
    std::string animName;
    std::string animName2;
    bool done = false;

    void PlayAnimDelayed(std::string_view anim, float time);
    void PlayAnimQueued(std::string_view anim);

protected:
    void Tick() override;
};

} // namespace game
