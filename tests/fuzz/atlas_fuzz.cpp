// Sprite atlases: the input as an atlas at a resource path, every sprite looked up by name.
#include "FuzzRun.h"

#include "engine/ui/Atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    run.WriteContent("ui/fuzz.json");
    if (const auto atlas = engine::Atlas::Load("ui/fuzz"))
        for (const auto& sprite : atlas->Sprites())
            atlas->Find(sprite.name);
    return 0;
}
