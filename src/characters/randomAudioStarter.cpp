/*
 * Loads a list of clips and runs an endless sequence that waits a random time, picks a clip and
 * plays it on the object's sound source.
 */
#include "characters/randomAudioStarter.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/base/Random.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

namespace game {

void randomAudioStarter::ReadFields(engine::FieldReader& fields)
{
    fields.Read("averageInterval", averageInterval);
    std::vector<std::string> paths;
    // The list is replaced only when the field is present, and clips that fail to load are left
    // out.
    if (fields.Read("someSoundClip", paths)) {
        someSoundClip.clear();
        for (const std::string& path : paths)
            if (auto clip = engine::AudioClip::Load(path))
                someSoundClip.push_back(std::move(clip));
    }
}

void randomAudioStarter::OnBegin()
{
    audioSource = GetComponent<engine::SoundSource>();
    if (const engine::SoundSource* source = audioSource.Get(); source && source->Enabled())
        StartSequence(PlayNowAndThen());
}

engine::Sequence randomAudioStarter::PlayNowAndThen()
{
    for (;;) {
        // Waiting comes first, so the continue below cannot spin without a pause. An average of 50
        // gives 25 to 75 seconds.
        co_await engine::wait::Seconds {engine::Random::Range(0.5f, 1.5f) * averageInterval};
        engine::SoundSource* source = audioSource.Get();
        if (!source || someSoundClip.empty())
            continue;
        // The index relies on the integer Range leaving out its upper bound.
        soundClipToPlay = someSoundClip[size_t(engine::Random::Range(0, int(someSoundClip.size())))];
        source->SetClip(soundClipToPlay);
        source->Play();
    }
}

} // namespace game
