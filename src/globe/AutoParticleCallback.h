#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace engine {
class FieldReader;
class FieldWriter;
}

namespace game {

// Plays a sound at its object when the particle emitter there has stopped.
class AutoParticleCallback : public engine::Component {
public:
    std::string sound;

    void ReadFields(engine::FieldReader& f) override;
    void WriteFields(engine::FieldWriter& f) const override;

protected:
    void Tick() override;

private:
    bool wasPlaying = false;
};

} // namespace game
