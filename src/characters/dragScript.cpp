/*
 * Turns pointer movement into spin. OnPointerPress only raises m_Dragging; Tick polls the mouse
 * button and lowers the flag once it is released. While dragging, m_Speed follows the pointer
 * directly and m_AvgSpeed trails it; afterwards m_Speed fades towards zero.
 */
#include "characters/dragScript.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"

namespace game {

void dragScript::ReadFields(engine::FieldReader& fields)
{
    fields.Read("m_ModSpeed", m_ModSpeed);
    fields.Read("m_ModRotationSpeed", m_ModRotationSpeed);
}

void dragScript::OnPointerPress(bool down, const Pointer& /*pointer*/)
{
    if (down)
        m_Dragging = true;
}

void dragScript::OnBegin() { lastPointer = engine::Input::MousePosition(); }

void dragScript::Tick()
{
    const float dt = engine::Time::deltaTime;
    const engine::Vec2 pointer = engine::Input::MousePosition();
    // This is already movement per frame, so the drag is not scaled by time: 20 pixels to the
    // right give 2 units, an m_Speed.x of -2 and, at the default rotation speed, a turn of -6.
    const engine::Vec2 motion = (pointer - lastPointer) * PointerAxisPerPixel;
    lastPointer = pointer;
    const bool held = engine::Input::GetMouseButton(0);
    if (held && m_Dragging) {
        engine::Log::Message("HIT new drag");
        m_Speed = {-motion.x, motion.y, 0};
        m_AvgSpeed = engine::math::Lerp(m_AvgSpeed, m_Speed, AverageFollow * dt);
    } else {
        if (!held && m_Dragging) {
            engine::Log::Message("HIT decrease speed");
            m_Dragging = false;
            // Coasting starts from the average because the pointer may have stood still in the
            // last frame.
            m_Speed = m_AvgSpeed;
        }
        engine::Log::Message("HIT Lerp");
        m_Speed = engine::math::Lerp(m_Speed, engine::Vec3(0), dt * m_ModSpeed);
    }
    engine::Log::Message("HIT rotate");
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Vec3 up = camera ? camera->GetNode().Up() : engine::Vec3(0, 1, 0);
    GetNode().RotateAround(GetNode().Position(), up, m_Speed.x * m_ModRotationSpeed);
}

} // namespace game
