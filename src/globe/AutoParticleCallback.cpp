/*
 * Polls the emitter on its object each tick and compares with the previous tick to catch the
 * moment it stops. An emitter that has never played stays silent, because wasPlaying starts out
 * false.
 */
#include "globe/AutoParticleCallback.h"

#include "globe/SoundManager.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"

namespace game {

// The sound goes once per stop: when the emitter that played stops playing.
void AutoParticleCallback::Tick()
{
    const auto* particles = Object().GetComponent<engine::ParticleSystem>();
    if (!particles)
        return;
    const bool playing = particles->IsPlaying();
    if (wasPlaying && !playing && !sound.empty())
        SoundManager::PlaySoundAt(sound, Object().GetNode().Position());
    // Updated even when no sound is set, so each stop is seen once.
    wasPlaying = playing;
}

void AutoParticleCallback::ReadFields(engine::FieldReader& f) { f.Read("sound", sound); }

void AutoParticleCallback::WriteFields(engine::FieldWriter& f) const { f.Write("sound", sound); }

} // namespace game
