// Mixer files: the input as a mixer at a resource path, then every snapshot blended to and every
// group's volume read.
#include "FuzzRun.h"

#include "engine/audio/AudioMixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    run.WriteContent("audio/fuzz.json");
    const auto mixer = engine::AudioMixer::Load("audio/fuzz");
    if (!mixer)
        return 0;
    for (const auto& snapshot : {"Snapshot", "Paused", "Muted"}) {
        mixer->TransitionTo(snapshot, 0.5f);
        engine::AudioMixer::Advance(0.25f, 0.25f);
    }
    mixer->SetFloat("MusicVolume", -10);
    for (int i = 0; i < int(mixer->Groups().size()); ++i)
        mixer->GroupGain(i);
    return 0;
}
