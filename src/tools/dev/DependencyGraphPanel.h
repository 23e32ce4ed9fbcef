#pragma once

#include "engine/scene/Component.h"

#include <string_view>

namespace game {

// The overlay's buttons over the progression graph's viewer: build, walk, draw and dump.
class DependencyGraphPanel : public engine::Component {
public:
    // By the button's name; an unknown name is logged and does nothing.
    void OnClick(std::string_view name);

protected:
    void OnCreate() override;

private:
    void Draw();
};

} // namespace game
