// Animator controllers: the input as a controller at a resource path, run by an animator for a few
// frames with each of its parameters set.
#include "FuzzRun.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    run.WriteContent("animators/fuzz.json");
    auto& animator = engine::SceneObject::Create("Character").AddComponent<engine::Animator>();
    if (!animator.SetController("animators/fuzz"))
        return 0;
    run.setUp.Step();
    for (const auto& parameter : animator.Controller()->Parameters()) {
        animator.SetTrigger(parameter.name);
        animator.SetBool(parameter.name, true);
        animator.SetFloat(parameter.name, 1);
        run.setUp.Step();
    }
    for (const auto& state : animator.Controller()->States())
        animator.Play(state.name, 0.5f);
    run.setUp.Step(2);
    return 0;
}
