/*
 * Loops an object along a short curve by its own timer and switches its particle systems to match.
 */
#include "characters/CoinTest.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"

namespace game {

void CoinTest::ReadFields(engine::FieldReader& fields) { fields.Ref("psList", psList); }

void CoinTest::Tick()
{
    timer += engine::Time::deltaTime;
    if (timer < FlightSeconds) {
        // Halfway, at 0.5 s, this gives x 0.25 and y 0.25. Between the two time limits neither
        // branch runs, so the object stays where the flight left it.
        GetNode().SetLocalPosition({0.5f * timer, 2 * timer * timer * timer, 0});
        SetEmission(true);
    }
    if (timer > CycleSeconds) {
        SetEmission(false);
        GetNode().SetLocalPosition(engine::Vec3(0));
        timer = 0;
    }
}

void CoinTest::SetEmission(bool on) const
{
    // Tick calls this each frame of the flight, so systems already in the wanted state are
    // skipped.
    for (const auto& handle : psList)
        if (engine::ParticleSystem* system = handle.Get()) {
            if (on && !system->IsEmitting())
                system->Play(false);
            else if (!on && system->IsEmitting())
                system->Stop(false);
        }
}

} // namespace game
