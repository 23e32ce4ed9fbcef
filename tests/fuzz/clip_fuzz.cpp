// Animation clips: the input as a clip at a resource path, bound below a small tree, sampled across its
// length and past it, its events fired.
#include "FuzzRun.h"

#include "engine/animation/AnimationClip.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    run.WriteContent("clips/fuzz.json");
    const auto clip = engine::AnimationClip::Load("clips/fuzz");
    if (!clip)
        return 0;
    auto& root = engine::SceneObject::Create("Panel");
    engine::SceneObject::Create("ANIM", &root.GetNode());
    const auto targets = clip->Bind(root);
    for (const float time : {-1.0f, 0.0f, 0.5f, 1.0f, 2.5f, 1e6f}) {
        const float clipTime = clip->WrapTime(time * clip->Length());
        clip->Apply(clipTime, targets);
    }
    clip->FireEvents(0, 2 * clip->Length(), true, root);
    return 0;
}
