#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiPointerHandler.h"

namespace game {

// A developer's check that taps reach a widget: each click over it logs "CLICK".
class SpriteButton : public engine::Component, public engine::UiPointerHandler {
public:
    void OnPointerClick(const Pointer& pointer) override;
};

} // namespace game
