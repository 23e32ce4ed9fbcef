// Material files: the input as a material at a resource path, its properties read back.
#include "FuzzRun.h"

#include "engine/render/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    run.WriteContent("materials/fuzz.json");
    if (const auto material = engine::Material::Load("materials/fuzz")) {
        material->Color();
        material->MainTexture();
        material->GetFloat("_Glossiness");
        material->GetVector("_MainTex_ST");
    }
    return 0;
}
