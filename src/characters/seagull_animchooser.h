#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace engine {
class Animator;
}

namespace game {

// Lets a seagull take off or settle down now and then: one frame in a thousand for each.
class seagull_animchooser : public engine::Component {
public:
    static constexpr int Odds = 1000;

    engine::Handle<engine::Animator> anim;
    int32_t animSwitch = 1;

protected:
    void OnBegin() override;
    void Tick() override;
};

} // namespace game
