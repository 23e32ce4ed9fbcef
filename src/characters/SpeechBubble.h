#pragma once

#include "engine/scene/Component.h"

namespace game {

// A character's speech or thought bubble.
class SpeechBubble : public engine::Component {
public:
    void Close();
};

} // namespace game
