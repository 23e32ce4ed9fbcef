#pragma once

#include "engine/scene/Component.h"

namespace game {

// The object destroys itself a while after it starts.
class SimpleDestroy : public engine::Component {
public:
    static constexpr float Seconds = 10;

protected:
    void OnBegin() override;
    void Tick() override;

private:
    float startTime = 0;
};

} // namespace game
