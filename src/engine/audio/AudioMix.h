#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioClip;

// The sum of what plays, for an output to pull from its own thread. The main thread publishes the
// playing sources once per frame; each voice then plays on from its own cursor, and goes to its
// source's cue only when that changed (a new play, a seek), so the sound runs smoothly between frames.
class AudioMix {
public:
    struct Voice {
        uint64_t source = 0;
        uint32_t cue = 0;
        std::shared_ptr<const AudioClip> clip;
        double cueFrame = 0; // where the cue put the source, in clip frames
        float gain = 0;
        float pitch = 1;
        bool loop = false;
        bool held = false; // paused: keeps its place, silent
    };

    // Main thread.
    static void Publish(const std::vector<Voice>& voices);
    // Any thread: writes frames of interleaved stereo at the sample rate, resampling each clip linearly.
    static void MixInto(float* interleavedStereo, int frames, int sampleRate);
    static size_t VoiceCount();
    static void Reset();
};

} // namespace engine
