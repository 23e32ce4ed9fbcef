#include "engine/audio/AudioMix.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {

struct Playing {
    AudioMix::Voice voice;
    double cursor = 0;
    bool finished = false;
};

std::mutex mixMutex;
std::vector<Playing> playing;

// Adds one voice into the buffer; false once a clip that does not loop has run out.
bool MixVoice(Playing& p, float* out, int frames, int sampleRate)
{
    const AudioClip& clip = *p.voice.clip;
    const size_t length = clip.FrameCount();
    if (length == 0)
        return false;
    const double step = double(clip.SampleRate()) / sampleRate * p.voice.pitch;
    const bool stereo = clip.Channels() == 2;
    for (int i = 0; i < frames; ++i) {
        if (p.voice.loop && p.cursor >= double(length))
            p.cursor = std::fmod(p.cursor, double(length));
        const size_t at = size_t(p.cursor);
        if (at >= length)
            return false;
        const size_t next = at + 1 < length ? at + 1 : (p.voice.loop ? 0 : length);
        const float t = float(p.cursor - double(at));
        const auto sample = [&](int channel) {
            return clip.Sample(at, channel) + (clip.Sample(next, channel) - clip.Sample(at, channel)) * t;
        };
        const float left = sample(0);
        const float right = stereo ? sample(1) : left;
        out[2 * i] += left * p.voice.gain;
        out[2 * i + 1] += right * p.voice.gain;
        p.cursor += step;
    }
    return true;
}

} // namespace

void AudioMix::Publish(std::vector<Voice> voices)
{
    std::vector<Playing> next;
    next.reserve(voices.size());
    const std::lock_guard lock(mixMutex);
    std::unordered_map<uint64_t, const Playing*> before;
    for (const Playing& p : playing)
        before.emplace(p.voice.source, &p);
    for (Voice& voice : voices) {
        const auto found = before.find(voice.source);
        const bool same = found != before.end() && found->second->voice.cue == voice.cue &&
            found->second->voice.clip == voice.clip;
        Playing p {std::move(voice), 0, false};
        p.cursor = same ? found->second->cursor : p.voice.cueFrame;
        p.finished = same && found->second->finished;
        next.push_back(std::move(p));
    }
    playing.swap(next);
}

void AudioMix::MixInto(float* interleavedStereo, int frames, int sampleRate)
{
    if (!interleavedStereo || frames <= 0)
        return;
    std::fill_n(interleavedStereo, 2 * size_t(frames), 0.0f);
    if (sampleRate <= 0)
        return;
    const std::lock_guard lock(mixMutex);
    for (Playing& p : playing)
        if (!p.finished && !p.voice.held && p.voice.clip)
            p.finished = !MixVoice(p, interleavedStereo, frames, sampleRate);
}

size_t AudioMix::VoiceCount()
{
    const std::lock_guard lock(mixMutex);
    return playing.size();
}

void AudioMix::Reset()
{
    const std::lock_guard lock(mixMutex);
    playing.clear();
}

} // namespace engine
