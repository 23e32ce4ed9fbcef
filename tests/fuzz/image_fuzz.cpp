// Pictures: the input decoded the way a texture file is, then
// scaled, sampled and written back as PNG.
#include "FuzzRun.h"

#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    const auto image = engine::Image::Decode(run.bytes, "fuzz");
    if (image && !image->Empty()) {
        image->SampleBilinear(0.5f, 0.5f, true);
        image->Resized(7, 5).EncodePng();
    }
    return 0;
}
