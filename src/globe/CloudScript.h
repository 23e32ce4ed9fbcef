#pragma once

#include "engine/scene/Component.h"

namespace engine {
class FieldReader;
}

namespace game {

// Turns its node about its own up axis.
class CloudScript : public engine::Component {
public:
    float speed = 10; // degrees per second

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
};

} // namespace game
