#include "engine/audio/AudioMix.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <mutex>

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

void AudioMix::Publish(const std::vector<Voice>& voices)
{
    // The list the mix played last time, kept so publishing allocates nothing once it has grown.
    static std::vector<Playing> next;
    next.reserve(voices.size());
    const std::lock_guard lock(mixMutex);
    for (const Voice& voice : voices) {
        // A handful of voices play at once, so a scan beats building a map each frame.
        const auto found = std::find_if(playing.begin(), playing.end(),
            [&](const Playing& p) { return p.voice.source == voice.source; });
        const bool same = found != playing.end() && found->voice.cue == voice.cue && found->voice.clip == voice.clip;
        Playing p {voice, 0, false};
        p.cursor = same ? found->cursor : p.voice.cueFrame;
        p.finished = same && found->finished;
        next.push_back(std::move(p));
    }
    playing.swap(next);
    // Empty, so no clip is held past its last voice.
    next.clear();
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
