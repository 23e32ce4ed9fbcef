#include "engine/audio/SoundSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::vector<SoundSource*>& Sources()
{
    static std::vector<SoundSource*> sources;
    return sources;
}

uint64_t nextId = 1;

} // namespace

SoundSource::SoundSource() : id(nextId++) { Sources().push_back(this); }

SoundSource::~SoundSource() { std::erase(Sources(), this); }

void SoundSource::SetClip(std::shared_ptr<const AudioClip> value)
{
    if (value == clip)
        return;
    Stop();
    clip = std::move(value);
}

void SoundSource::SetVolume(float value) { volume = std::clamp(value, 0.0f, 1.0f); }

void SoundSource::SetPitch(float value) { pitch = std::max(value, 0.0f); }

void SoundSource::SetOutput(std::shared_ptr<AudioMixer> target, std::string_view groupName)
{
    mixer = std::move(target);
    group = mixer ? mixer->FindGroup(groupName) : -1;
    if (mixer && group < 0) {
        Log::Warning("Sound source '" + Name() + "': mixer '" + mixer->Name() +
            "' has no group '" + std::string(groupName) + "'; it plays through Master");
        group = 0;
    }
}

void SoundSource::Play()
{
    if (!IsActiveAndEnabled()) {
        Log::Warning("Sound source '" + Name() + "' cannot play while it is disabled");
        return;
    }
    if (!clip)
        return;
    Jump(playing ? 0.0f : position);
    playing = true;
    paused = false;
    startFrame = engine::Time::frameCount;
}

void SoundSource::Stop()
{
    playing = false;
    paused = false;
    Jump(0);
}

void SoundSource::Pause() { paused = playing; }

void SoundSource::UnPause() { paused = false; }

void SoundSource::SetTime(float seconds) { Jump(clip ? std::clamp(seconds, 0.0f, clip->Length()) : 0.0f); }

void SoundSource::Jump(float seconds)
{
    position = cuePosition = seconds;
    ++cue;
}

float SoundSource::Gain() const
{
    if (mute || AudioListener::pause || AudioListener::EnabledCount() == 0)
        return 0;
    const float listener = std::clamp(AudioListener::volume, 0.0f, 1.0f);
    return volume * listener * (mixer ? mixer->GroupGain(group) : 1.0f);
}

void SoundSource::ReadFields(FieldReader& fields)
{
    std::string clipPath, mixerPath, groupName = "Master";
    if (fields.Read("clip", clipPath))
        SetClip(clipPath.empty() ? nullptr : AudioClip::Load(clipPath));
    float value = volume;
    if (fields.Read("volume", value))
        SetVolume(value);
    value = pitch;
    if (fields.Read("pitch", value))
        SetPitch(value);
    fields.Read("loop", loop);
    fields.Read("mute", mute);
    fields.Read("playOnAwake", playOnAwake);
    fields.Read("group", groupName);
    if (fields.Read("mixer", mixerPath))
        SetOutput(mixerPath.empty() ? nullptr : AudioMixer::Load(mixerPath), groupName);
}

void SoundSource::OnShown()
{
    if (playOnAwake)
        Play();
}

void SoundSource::OnHidden() { Stop(); }

void SoundSource::Advance(float deltaTime)
{
    if (!IsPlaying() || startFrame == engine::Time::frameCount)
        return;
    position += deltaTime * pitch;
    const float length = clip->Length();
    if (position < length)
        return;
    if (loop && length > 0) {
        position = std::fmod(position, length);
        return;
    }
    playing = false;
    position = 0;
}

void SoundSource::AdvanceAll(float deltaTime)
{
    // Kept from frame to frame so publishing the voices allocates nothing.
    static std::vector<AudioMix::Voice> voices;
    voices.clear();
    for (SoundSource* source : Sources()) {
        // A paused listener holds every source where it is.
        if (!AudioListener::pause)
            source->Advance(deltaTime);
        if (!source->playing)
            continue;
        voices.push_back({source->id, source->cue, source->clip, double(source->cuePosition) * source->clip->SampleRate(),
            source->Gain(), source->pitch, source->loop, source->paused || AudioListener::pause});
    }
    AudioMix::Publish(voices);
}

} // namespace engine
