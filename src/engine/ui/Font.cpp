#include "engine/ui/Font.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Resources.h"

#include <map>

#include <stb_truetype.h>

namespace engine {

namespace {

constexpr int AtlasMaxHeight = 4096;
constexpr int AtlasPadding = 1;

std::map<std::string, std::shared_ptr<Font>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    return fonts;
}

// A font by resource path; a bare file name the content folder lacks is looked up in the system's
// font folder, by that name only, so no path in content reaches elsewhere on the machine.
std::optional<std::filesystem::path> FindFile(const std::string& path)
{
    if (auto file = Resources::Locate(path))
        return file;
    if (!Resources::IsContentPath(path) || path.find('/') != std::string::npos)
        return std::nullopt;
    std::error_code ec;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (auto it = std::filesystem::recursive_directory_iterator(Font::SystemFolder, options, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename() == path && it->is_regular_file(ec))
            return it->path();
    return std::nullopt;
}

} // namespace

struct Font::Info {
    stbtt_fontinfo font {};
};

std::shared_ptr<Font> Font::Load(const std::string& path)
{
    auto& cache = Cache();
    if (const auto it = cache.find(path); it != cache.end())
        return it->second;
    const auto file = FindFile(path);
    auto bytes = file ? FileSystem::ReadAllBytes(*file) : std::nullopt;
    if (!bytes) {
        Log::Error("Font not found: '" + path + "'");
        return nullptr;
    }
    auto font = std::make_shared<Font>(Key {}, path, std::move(*bytes));
    if (!font->info) {
        Log::Error("Not a TrueType font: '" + path + "'");
        return nullptr;
    }
    cache.emplace(path, font);
    return font;
}

std::shared_ptr<Font> Font::Default() { return Load(DefaultPath); }

void Font::Reset() { Cache().clear(); }

Font::Font(Key, std::string fontPath, std::string fontBytes) : path(std::move(fontPath)), bytes(std::move(fontBytes))
{
    auto parsed = std::make_unique<Info>();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&parsed->font, data, offset))
        return;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&parsed->font, &ascent, &descent, &lineGap);
    if (ascent - descent <= 0)
        return;
    info = std::move(parsed);
    atlasHeight = 256;
    atlasPixels.assign(size_t(AtlasWidth) * size_t(atlasHeight), 0);
}

Font::~Font() = default;

const Font::GlyphMetrics& Font::Metrics(char32_t c) const
{
    if (const auto it = metrics.find(c); it != metrics.end())
        return it->second;
    GlyphMetrics m;
    m.index = stbtt_FindGlyphIndex(&info->font, int(c));
    int lsb = 0;
    stbtt_GetGlyphHMetrics(&info->font, m.index, &m.advance, &lsb);
    return metrics.emplace(c, m).first->second;
}

float Font::Advance(char32_t c, float size) const { return float(Metrics(c).advance) * Scale(size); }

float Font::Kerning(char32_t left, char32_t right, float size) const
{
    const uint64_t pair = (uint64_t(left) << 32) | uint64_t(right);
    auto it = kerning.find(pair);
    if (it == kerning.end())
        it = kerning.emplace(pair, stbtt_GetGlyphKernAdvance(&info->font, Metrics(left).index, Metrics(right).index)).first;
    return float(it->second) * Scale(size);
}

float Font::LineWidth(std::u32string_view text, float size, float spacing) const
{
    float width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0)
            width += Kerning(text[i - 1], text[i], size) + spacing;
        width += Advance(text[i], size);
    }
    return width;
}

bool Font::Grow()
{
    if (atlasHeight >= AtlasMaxHeight)
        return false;
    atlasHeight *= 2;
    atlasPixels.resize(size_t(AtlasWidth) * size_t(atlasHeight), 0);
    // Rows are kept top down, so the old rows stay where they were; only v changes with the height.
    for (auto& [c, glyph] : atlasGlyphs) {
        glyph.uv.min.y = 1.0f - (1.0f - glyph.uv.min.y) * 0.5f;
        glyph.uv.max.y = 1.0f - (1.0f - glyph.uv.max.y) * 0.5f;
    }
    return true;
}

const Font::AtlasGlyph& Font::Rasterize(char32_t c)
{
    if (const auto it = atlasGlyphs.find(c); it != atlasGlyphs.end())
        return it->second;
    AtlasGlyph glyph;
    const int index = Metrics(c).index;
    const float scale = Scale(float(AtlasLineHeight));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info->font, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0 && !stbtt_IsGlyphEmpty(&info->font, index)) {
        if (shelfX + w + AtlasPadding > AtlasWidth) {
            shelfX = 0;
            shelfY += shelfHeight + AtlasPadding;
            shelfHeight = 0;
        }
        while (shelfY + h + AtlasPadding > atlasHeight)
            if (!Grow()) {
                Log::Warning("Font atlas of '" + path + "' is full; glyph " + std::to_string(uint32_t(c)) + " is not drawn");
                return atlasGlyphs.emplace(c, glyph).first->second;
            }
        const int x = shelfX + AtlasPadding, y = shelfY + AtlasPadding;
        stbtt_MakeGlyphBitmap(&info->font, &atlasPixels[size_t(y) * AtlasWidth + size_t(x)], w, h, AtlasWidth, scale, scale, index);
        shelfX = x + w;
        shelfHeight = std::max(shelfHeight, h + AtlasPadding);
        const float aw = float(AtlasWidth), ah = float(atlasHeight);
        glyph.uv = {Vec2(float(x) / aw, 1.0f - float(y + h) / ah), Vec2(float(x + w) / aw, 1.0f - float(y) / ah)};
        // The bitmap box has y down from the baseline; the layout's y is up.
        const float unit = 1.0f / float(AtlasLineHeight);
        glyph.box = {Vec2(float(x0), float(-y1)) * unit, Vec2(float(x1), float(-y0)) * unit};
        glyph.empty = false;
        ++atlasVersion;
    }
    return atlasGlyphs.emplace(c, glyph).first->second;
}

std::u32string Font::DecodeUtf8(std::string_view text)
{
    constexpr char32_t Replacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = uint8_t(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes and the top bits of the code point.
        const size_t extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
        char32_t c = lead & (0x7F >> (extra + 1));
        bool valid = extra > 0 && i + extra < text.size();
        for (size_t k = 1; valid && k <= extra; ++k) {
            const auto next = uint8_t(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(valid ? c : Replacement);
        i += valid ? extra + 1 : 1;
    }
    return out;
}

} // namespace engine
