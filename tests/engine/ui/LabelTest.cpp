#include "TestRuntime.h"

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiRoot.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// DejaVu Sans: ascent 1901 and descent -483 font units, so a font size of 2384 is one unit per font unit.
constexpr float UnitSize = 2384;

class Labels : public TestRuntime {
protected:
    Labels()
    {
        SceneObject& root = SceneObject::Create("UI");
        root.AddComponent<UiRoot>();
        label = &SceneObject::Create("LABEL", &root.GetNode()).AddComponent<Label>();
    }
    ~Labels() override
    {
        UiRoot::Reset();
        Font::Reset();
    }

    Label& Make(const std::string& text, float size = 32)
    {
        Label& l = SceneObject::Create("L", &label->GetNode()).AddComponent<Label>();
        l.SetText(text);
        l.SetFontSize(size);
        return l;
    }
    static std::string Printed(const Label& l)
    {
        std::string out;
        for (const auto& g : l.Glyphs())
            out += char(g.character);
        return out;
    }

    Label* label = nullptr;
};

TEST_F(Labels, MeasurementUsesTheFontsMetricsAndKerning)
{
    ASSERT_NE(Font::Default(), nullptr);
    EXPECT_FLOAT_EQ(Make("W", UnitSize).PrintedSize().x, 2025);
    EXPECT_FLOAT_EQ(Make("W", UnitSize).PrintedSize().y, UnitSize);
    EXPECT_FLOAT_EQ(Make("AV", UnitSize).PrintedSize().x, 1401 + 1401 - 131) << "the pair is kerned";
    EXPECT_FLOAT_EQ(Font::Default()->LineWidth(U"AV", UnitSize, 10), 1401 + 1401 - 131 + 10);

    EXPECT_GT(Make("WW").PrintedSize().x, 2 * Make("ii").PrintedSize().x);
    EXPECT_GT(Make("Hello, world").PrintedSize().x, Make("Hello").PrintedSize().x);
    const Vec2 small = Make("Hello", 32).PrintedSize(), big = Make("Hello", 64).PrintedSize();
    EXPECT_NEAR(big.x, 2 * small.x, 1e-3);
    EXPECT_FLOAT_EQ(big.y, 64);
    EXPECT_EQ(Make("").PrintedSize(), Vec2(0, 0));
    EXPECT_EQ(Make("").LineCount(), 0);
}

TEST_F(Labels, ResizingFreelyTheRectTakesThePrintedSize)
{
    label->SetText("Hello");
    EXPECT_EQ(label->Size(), label->PrintedSize());
    label->SetText("Hello, world");
    EXPECT_EQ(label->Size(), label->PrintedSize()) << "the size follows a new text";
}

TEST_F(Labels, MarkupColoursTheTextAndIsNotPrinted)
{
    label->SetColor({1, 1, 1, 0.5f});
    label->SetText("[ff0000]Red[-] plain");
    EXPECT_EQ(Printed(*label), "Red plain");
    EXPECT_EQ(label->GlyphPositions().size(), 9u);
    EXPECT_FLOAT_EQ(label->PrintedSize().x, Make("Red plain").PrintedSize().x);
    const auto& glyphs = label->Glyphs();
    EXPECT_TRUE(glyphs[0].markupColor);
    EXPECT_EQ(glyphs[2].color, (Rgba {1, 0, 0, 1}));
    EXPECT_FALSE(glyphs[3].markupColor);

    // Quads carry the markup colour at the label's alpha; the blank draws nothing.
    const auto quads = label->Quads();
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_EQ(quads[0].color, (Rgba {1, 0, 0, 0.5f}));
    EXPECT_EQ(quads[7].color, (Rgba {1, 1, 1, 0.5f}));

    struct Case {
        const char* text;
        std::string printed;
        std::vector<Rgba> colors;
    };
    const Rgba white {1, 1, 1, 1}, red {1, 0, 0, 1}, green {0, 1, 0, 1};
    const std::vector<Case> cases {
        {"[ff0000]a[00ff00]b[-]c[-]d", "abcd", {red, green, red, white}},
        {"[-]a[-]", "a", {white}},
        {"[FF000080]a", "a", {{1, 0, 0, 128.0f / 255}}},
        {"[x]y", "[x]y", {white, white, white, white}},
        {"[ff00zz]q", "[ff00zz]q", std::vector<Rgba>(9, white)},
    };
    for (const Case& c : cases) {
        Label& l = Make(c.text);
        EXPECT_EQ(Printed(l), c.printed) << c.text;
        ASSERT_EQ(l.Glyphs().size(), c.colors.size()) << c.text;
        for (size_t i = 0; i < c.colors.size(); ++i)
            EXPECT_EQ(l.Glyphs()[i].color, c.colors[i]) << c.text << " glyph " << i;
    }
    Label& raw = Make("[ff0000]a");
    raw.SetMarkup(false);
    EXPECT_EQ(Printed(raw), "[ff0000]a");
}

TEST_F(Labels, WordWrapAtTheMaximumWidthMakesMoreLines)
{
    const std::string text = "the quick brown fox jumps over the lazy dog";
    label->SetText(text);
    label->SetSpacing({0, 4});
    EXPECT_EQ(label->LineCount(), 1);
    const float oneLine = label->PrintedSize().x;
    label->SetMaxWidth(200);
    const int lines = label->LineCount();
    EXPECT_GE(lines, int(oneLine / 200) + 1);
    EXPECT_LE(label->PrintedSize().x, 200);
    EXPECT_FLOAT_EQ(label->PrintedSize().y, float(lines) * 32 + float(lines - 1) * 4);
    EXPECT_EQ(label->Glyphs().size(), text.size()) << "every character still prints, the blanks at breaks too";
    // Lines break after blanks, never inside a word.
    const auto& glyphs = label->Glyphs();
    for (size_t i = 1; i < glyphs.size(); ++i) {
        EXPECT_LE(glyphs[i].rect.min.x, 200.01f);
        if (glyphs[i].line != glyphs[i - 1].line) {
            EXPECT_EQ(glyphs[i - 1].character, U' ') << "before glyph " << i;
        }
    }

    // A word wider than the line breaks between its characters.
    Label& word = Make("Supercalifragilistic");
    word.SetMaxWidth(100);
    EXPECT_GT(word.LineCount(), 2);
    EXPECT_LE(word.PrintedSize().x, 100);
}

TEST_F(Labels, GlyphPositionsAreCellsInLabelSpace)
{
    label->SetText("ab\nc");
    label->SetSpacing({0, 8});
    const auto& rects = label->GlyphPositions();
    ASSERT_EQ(rects.size(), 3u) << "the line break prints nothing";
    EXPECT_EQ(rects[0].min, Vec2(0, -32));
    EXPECT_EQ(rects[0].max.y, 0);
    EXPECT_NEAR(rects[1].min.x, rects[0].max.x, 2) << "b follows a, kerned";
    EXPECT_EQ(rects[2].min, Vec2(0, -72)) << "the second line starts 32 + 8 lower";

    // Centred lines; the pivot maps label space into the node's space.
    label->SetAlignment(Label::Alignment::Center);
    const float width = label->Width();
    EXPECT_NEAR(rects[2].Center().x, width / 2, 1) << "c sits in the middle of the widest line";
    label->SetPivot({0.5f, 0.5f});
    EXPECT_EQ(label->LabelToLocal({0, 0}), Vec2(-width / 2, label->Height() / 2));
    const UiRect local = label->LocalRect();
    for (const UiRect& r : rects)
        EXPECT_TRUE(local.Contains(label->LabelToLocal(r.Center())));
}

TEST_F(Labels, VerticalAlignmentPlacesTheBlockInTheRect)
{
    label->SetText("x");
    label->SetOverflow(Label::Overflow::Clamp);
    label->SetSize({200, 200});
    const std::vector<std::pair<Label::VerticalAlignment, float>> cases {
        {Label::VerticalAlignment::Top, 0}, {Label::VerticalAlignment::Middle, -84}, {Label::VerticalAlignment::Bottom, -168}};
    for (const auto& [alignment, top] : cases) {
        label->SetVerticalAlignment(alignment);
        EXPECT_FLOAT_EQ(label->GlyphPositions()[0].max.y, top);
    }
    label->SetAlignment(Label::Alignment::Right);
    EXPECT_FLOAT_EQ(label->GlyphPositions()[0].max.x, 200);
}

TEST_F(Labels, OverflowFitsTextToAFixedRect)
{
    const std::string text = "one two three four five six seven eight nine ten";
    label->SetText(text);
    label->SetSize({200, 64});

    label->SetOverflow(Label::Overflow::ResizeHeight);
    const int lines = label->LineCount();
    EXPECT_GT(lines, 2);
    EXPECT_EQ(label->Size(), Vec2(200, float(lines) * 32));

    label->SetSize({200, 64});
    label->SetOverflow(Label::Overflow::Clamp);
    EXPECT_EQ(label->LineCount(), 2);
    EXPECT_LT(label->Glyphs().size(), text.size());
    EXPECT_EQ(label->Size(), Vec2(200, 64));

    label->SetOverflow(Label::Overflow::Shrink);
    EXPECT_LT(label->PrintedFontSize(), 32);
    EXPECT_LE(label->PrintedSize().x, 200);
    EXPECT_LE(label->PrintedSize().y, 64.01f);
    EXPECT_EQ(label->Glyphs().size(), text.size());
    label->SetText("fits");
    EXPECT_FLOAT_EQ(label->PrintedFontSize(), 32);
}

TEST_F(Labels, QuadsComeFromTheGlyphAtlas)
{
    const auto font = Font::Default();
    const uint32_t before = font->AtlasVersion();
    label->SetText("Hi there");
    const auto quads = label->Quads();
    ASSERT_EQ(quads.size(), 7u);
    EXPECT_GT(font->AtlasVersion(), before);
    // The H's ink (its quad less the margin of empty atlas round it) lies within its cell, and its part
    // of the atlas has ink.
    const UiRect cell = label->GlyphPositions()[0];
    const Vec2 toLocal = label->LabelToLocal({0, 0});
    const float margin = float(Font::AtlasPadding / 2) / float(Font::AtlasLineHeight) * label->PrintedFontSize();
    EXPECT_GE(quads[0].position[0].x + margin, cell.min.x + toLocal.x);
    EXPECT_LE(quads[0].position[2].x - margin, cell.max.x + toLocal.x);
    const Vec2 uv = (quads[0].uv[0] + quads[0].uv[2]) * 0.5f;
    const int x = int(uv.x * float(Font::AtlasWidth)), y = int((1 - uv.y) * float(font->AtlasHeight()));
    int ink = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            ink += font->AtlasPixels()[size_t(y + dy) * Font::AtlasWidth + size_t(x + dx)];
    EXPECT_GT(ink, 0);
}

TEST_F(Labels, TextIsUtf8)
{
    label->SetText("Zürich Ω");
    EXPECT_EQ(label->Glyphs().size(), 8u);
    EXPECT_EQ(label->Glyphs()[1].character, U'ü');
    EXPECT_EQ(label->Glyphs()[7].character, U'Ω');
    EXPECT_EQ(Font::DecodeUtf8("a\xff" "b\xc3"), (std::u32string {U'a', 0xFFFD, U'b', 0xFFFD}));
}

} // namespace

TEST_F(Labels, FontsComeFromTheContentFolderOrTheSystemFolderByNameOnly)
{
    const auto system = Font::Load("DejaVuSans.ttf");
    ASSERT_NE(system, nullptr) << "a file name alone finds the system's font";
    EXPECT_EQ(system, Font::Default());
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "../../usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
             "truetype/dejavu/DejaVuSans.ttf"}) {
        Log::Capture capture;
        EXPECT_EQ(Font::Load(path), nullptr) << path;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, path)) << path;
    }
}
