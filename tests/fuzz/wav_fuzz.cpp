// Sound files: the input as a clip at a resource path, played through a source for a few frames.
#include "FuzzRun.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    run.WriteContent("sounds/fuzz.wav");
    const auto clip = engine::AudioClip::Load("sounds/fuzz");
    if (clip) {
        clip->Length();
        clip->Sample(clip->FrameCount() / 2, clip->Channels() - 1);
        auto& source = engine::SceneObject::Create("Source").AddComponent<engine::SoundSource>();
        source.SetClip(clip);
        source.Play();
        run.setUp.Step(3);
    }
    return 0;
}
