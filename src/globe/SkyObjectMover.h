#pragma once

#include "globe/PoolRestart.h"

#include "engine/scene/Component.h"

namespace engine {
class FieldReader;
}

namespace game {

// Flies its object (a cloud, a bird or a plane) round the globe at the distance from the centre it was
// placed at, weaving left and right by two overlaid slow waves.
class SkyObjectMover : public engine::Component, public PoolRestart {
public:
    enum class Type { CLOUD = 0, BIRD = 1, PLANE = 2 };

    float wavelength1 = 10;
    float amplitude1 = 21;
    float wavelength2 = 21;
    float amplitude2 = 7.1f;
    Type type = Type::PLANE;
    // World units per second.
    float speed = 1;
    // Taken at start, and again when a pooled cloud is handed out at its new place.
    float radius = 0;

    // As far as frames frames of the current delta time would take it.
    void Step(int frames);
    // Degrees per second, from the game time.
    float GetTurnrate() const;

    void ReadFields(engine::FieldReader& fields) override;
    void OnTakenAgain() override;

protected:
    void OnBegin() override;
    void Tick() override;
};

} // namespace game
