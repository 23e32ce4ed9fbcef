#pragma once

#include "engine/scene/Component.h"

namespace game {

// Loads the developer scene as soon as "Main" is loaded, since the tools look up objects there by name.
class DeveloperSceneLoader : public engine::Component {
protected:
    void Tick() override;
};

} // namespace game
