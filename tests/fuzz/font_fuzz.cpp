// Fonts: the input as a font at a resource path, measured and rasterised into the glyph atlas.
#include "FuzzRun.h"

#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run(data, size);
    const auto font = engine::Font::Load(run.WriteContent("fonts/fuzz.ttf"));
    if (!font)
        return 0;
    const std::u32string text = U"Wg\u00e9\u4e16 AV.";
    font->LineWidth(text, 32);
    font->Ascent(32);
    font->Descent(32);
    for (const char32_t c : text)
        font->Rasterize(c);
    return 0;
}
