#pragma once

#include "engine/scene/Component.h"

namespace game {

// Rolls a plane into its turns: the bank follows the turn rate of the sky mover above it.
class bankingHandler : public engine::Component {
public:
    float turnRate = 2.5f;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
};

} // namespace game
