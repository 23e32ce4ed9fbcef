#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiPointerHandler.h"

namespace game {

// Spins a model about the camera's up axis by dragging across it; let go and it coasts to a stop.
class dragScript : public engine::Component, public engine::UiPointerHandler {
public:
    // Pointer pixels to the units of a pointer axis.
    static constexpr float PointerAxisPerPixel = 0.1f;
    static constexpr float AverageFollow = 5;

    engine::Vec3 m_Speed {0, 0, 0};
    engine::Vec3 m_AvgSpeed {0, 0, 0};
    bool m_Dragging = false;
    float m_ModSpeed = 1;
    float m_ModRotationSpeed = 3;

    void ReadFields(engine::FieldReader& fields) override;
    void OnPointerPress(bool down, const Pointer& pointer) override;

protected:
    void OnBegin() override;
    void Tick() override;

private:
    engine::Vec2 lastPointer {0, 0};
};

} // namespace game
