#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace game {

// A coin-flight test: the object rises along a curve for a second with its emitters on, rests, then
// starts again from the origin every two seconds.
class CoinTest : public engine::Component {
public:
    static constexpr float FlightSeconds = 1;
    static constexpr float CycleSeconds = 2;

    std::vector<engine::Handle<engine::ParticleSystem>> psList;
    float timer = 0;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;

private:
    void SetEmission(bool on) const;
};

} // namespace game
