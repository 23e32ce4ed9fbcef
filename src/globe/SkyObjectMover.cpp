/*
 * Moves the object a short straight step each tick, pulls it back onto its sphere, and then turns
 * it a little for the next step. The radius comes from the position at start or reuse, so the
 * object must be placed before either.
 */
#include "globe/SkyObjectMover.h"

#include "engine/base/Math.h"
#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace game {

namespace math = engine::math;

void SkyObjectMover::ReadFields(engine::FieldReader& f)
{
    f.Read("wavelength1", wavelength1);
    f.Read("amplitude1", amplitude1);
    f.Read("wavelength2", wavelength2);
    f.Read("amplitude2", amplitude2);
    // "type" names the component in content, so the mover's kind has a key of its own.
    f.ReadEnum("moverType", type, {{"CLOUD", Type::CLOUD}, {"BIRD", Type::BIRD}, {"PLANE", Type::PLANE}});
    f.Read("speed", speed);
}

void SkyObjectMover::OnBegin() { radius = math::Length(GetNode().Position()); }

void SkyObjectMover::OnTakenAgain() { OnBegin(); }

void SkyObjectMover::Tick() { Step(1); }

float SkyObjectMover::GetTurnrate() const
{
    const float t = engine::Time::time;
    // With the defaults the rate stays within 28.1 either way, and the first wave repeats about
    // every 63 seconds (2 pi * 10). Movers with equal settings turn alike, as they share the game
    // time.
    return std::sin(t / wavelength1) * amplitude1 + std::cos(t / wavelength2) * amplitude2;
}

void SkyObjectMover::Step(int frames)
{
    const float dt = engine::Time::deltaTime;
    engine::Node& node = GetNode();
    const engine::Vec3 ahead = node.Position() + node.Forward() * (speed * dt * float(frames));
    // The step leaves the sphere slightly: at radius 10, a step of 1 ends 10.05 out and is scaled
    // back to 10.
    const engine::Vec3 p = math::Normalized(ahead) * radius;
    // Must precede the move: seen from the old position, p lies in the direction of travel, but
    // afterwards it would be the node's own position.
    node.LookAt(p, p);
    node.SetPosition(p);
    node.Rotate(engine::Vec3(0, GetTurnrate() * dt, 0));
}

} // namespace game
