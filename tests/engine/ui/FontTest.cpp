#include "TestRuntime.h"

#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiRoot.h"

#include <algorithm>
#include <string>

using namespace engine;

namespace {

class Fonts : public TestRuntime {
protected:
    Fonts() { Resources::SetContentRoot(std::string(GLOBETRAIL_FIXTURES_DIR) + "/engine"); }
    ~Fonts() override
    {
        UiRoot::Reset();
        Font::Reset();
        ComponentRegistry::Reset();
    }
};

TEST_F(Fonts, BytesFreeTypeRefusesAreAnErrorNamingTheFile)
{
    for (const std::string file : {"ui/fonts/three_bytes.ttf", "ui/fonts/truncated.ttf"}) {
        Log::Capture cap;
        EXPECT_EQ(Font::Load(file), nullptr) << file;
        EXPECT_TRUE(cap.Contains(LogLevel::Error, "Font '" + file + "' refused")) << file;
    }
}

TEST_F(Fonts, ALabelWhoseFontIsRefusedPrintsWithTheDefaultFont)
{
    RegisterWidgetComponents();
    Log::Capture cap;
    SceneObject* menu = Resources::Instantiate("ui/BadFontLabel");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "three_bytes.ttf' refused"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "TITLE"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "field 'font'"));

    const auto* label = menu->GetNode().Find("TITLE")->Object().GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetFont(), nullptr);
    EXPECT_EQ(label->Quads().size(), 2u);
    EXPECT_FLOAT_EQ(label->PrintedSize().x, Font::Default()->LineWidth(U"Hi", label->FontSize()));
}

TEST_F(Fonts, AGlyphLargerThanTheAtlasIsRefusedWithAWarningAndTheAtlasIsUntouched)
{
    // One font unit per UI unit at size 1000; the "A" is 1536 x 510 pixels in the atlas, the "B" small.
    const auto font = Font::Load("ui/fonts/giant_glyph.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->Advance(U'A', 1000), 32000);
    EXPECT_FLOAT_EQ(font->Ascent(1000), 800);
    EXPECT_FLOAT_EQ(font->Kerning(U'A', U'B', 1000), 0);

    Log::Capture cap;
    const int height = font->AtlasHeight();
    EXPECT_TRUE(font->Rasterize(U'A').empty);
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "glyph 65 is 1536 x 510 pixels"));
    EXPECT_EQ(font->AtlasHeight(), height);
    EXPECT_TRUE(std::ranges::all_of(font->AtlasPixels(), [](uint8_t p) { return p == 0; }));

    // The font goes on working: the "B" spans 100..500 x 0..700 font units, 0.048 pixels each.
    const Font::AtlasGlyph& b = font->Rasterize(U'B');
    ASSERT_FALSE(b.empty);
    // The box is the ink's with the margin of empty atlas round it.
    const float m = float(Font::AtlasPadding / 2);
    EXPECT_FLOAT_EQ(b.box.min.x, (4.0f - m) / 48);
    EXPECT_FLOAT_EQ(b.box.max.x, (24.0f + m) / 48);
    EXPECT_FLOAT_EQ(b.box.min.y, -m / 48);
    EXPECT_FLOAT_EQ(b.box.max.y, (34.0f + m) / 48);
    EXPECT_EQ(std::ranges::count(font->AtlasPixels(), uint8_t(255)), 19 * 33) << "pixels 5..23 across and 0..32 up lie wholly inside";
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1);
}

} // namespace
