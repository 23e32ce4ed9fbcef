#include "engine/ui/Font.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Resources.h"

#include <cmath>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

namespace engine {

namespace {

constexpr int AtlasMaxHeight = 4096;

std::map<std::string, std::shared_ptr<Font>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    return fonts;
}

// FreeType's own texts for its error codes, built from its error list (the library may lack them).
std::string Reason(FT_Error error)
{
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "FreeType error " + std::to_string(error);
}

struct LibraryClose {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceClose {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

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

// Each font has its own FreeType library, so nothing is shared between fonts or threads. The face is
// declared last so it is closed before its library.
struct Font::Info {
    std::unique_ptr<FT_LibraryRec_, LibraryClose> library;
    std::unique_ptr<FT_FaceRec_, FaceClose> face;

    // Null, with the reason, when FreeType refuses the bytes (which must outlive the face).
    static std::unique_ptr<Info> Open(const std::string& bytes, std::string& reason)
    {
        auto opened = std::make_unique<Info>();
        FT_Library library = nullptr;
        if (const FT_Error error = FT_Init_FreeType(&library)) {
            reason = Reason(error);
            return nullptr;
        }
        opened->library.reset(library);
        FT_Face face = nullptr;
        const auto* data = reinterpret_cast<const FT_Byte*>(bytes.data());
        if (const FT_Error error = FT_New_Memory_Face(library, data, FT_Long(bytes.size()), 0, &face)) {
            reason = Reason(error);
            return nullptr;
        }
        opened->face.reset(face);
        if (!FT_IS_SCALABLE(face)) {
            reason = "it has no outlines";
            return nullptr;
        }
        if (face->ascender - face->descender <= 0) {
            reason = "its ascent is not above its descent";
            return nullptr;
        }
        return opened;
    }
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
    if (!font->info)
        return nullptr;
    cache.emplace(path, font);
    return font;
}

std::shared_ptr<Font> Font::Default() { return Load(DefaultPath); }

void Font::Reset() { Cache().clear(); }

Font::Font(Key, std::string fontPath, std::string fontBytes) : path(std::move(fontPath)), bytes(std::move(fontBytes))
{
    std::string reason;
    info = Info::Open(bytes, reason);
    if (!info) {
        Log::Error("Font '" + path + "' refused: " + reason);
        return;
    }
    ascent = info->face->ascender;
    descent = info->face->descender;
    atlasHeight = 256;
    atlasPixels.assign(size_t(AtlasWidth) * size_t(atlasHeight), 0);
}

Font::~Font() = default;

const Font::GlyphMetrics& Font::Metrics(char32_t c) const
{
    if (const auto it = metrics.find(c); it != metrics.end())
        return it->second;
    GlyphMetrics m;
    m.index = FT_Get_Char_Index(info->face.get(), FT_ULong(c));
    FT_Fixed advance = 0;
    if (FT_Get_Advance(info->face.get(), m.index, FT_LOAD_NO_SCALE, &advance) == 0)
        m.advance = int(advance);
    return metrics.emplace(c, m).first->second;
}

float Font::Advance(char32_t c, float size) const { return float(Metrics(c).advance) * Scale(size); }

float Font::Kerning(char32_t left, char32_t right, float size) const
{
    const uint64_t pair = (uint64_t(left) << 32) | uint64_t(right);
    auto it = kerning.find(pair);
    if (it == kerning.end()) {
        FT_Vector delta {0, 0};
        if (FT_HAS_KERNING(info->face.get()))
            FT_Get_Kerning(info->face.get(), Metrics(left).index, Metrics(right).index, FT_KERNING_UNSCALED, &delta);
        it = kerning.emplace(pair, int(delta.x)).first;
    }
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
    FT_Face face = info->face.get();
    // Unhinted outlines in font units, scaled here so a line is exactly AtlasLineHeight pixels high.
    if (FT_Load_Glyph(face, Metrics(c).index, FT_LOAD_NO_SCALE) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        Log::Warning("Font '" + path + "': glyph " + std::to_string(uint32_t(c)) + " cannot be read and is not drawn");
        return atlasGlyphs.emplace(c, glyph).first->second;
    }
    FT_Outline& outline = face->glyph->outline;
    const auto scale = FT_Fixed(std::lround(Scale(float(AtlasLineHeight)) * 64.0 * 65536.0));
    const FT_Matrix toPixels {scale, 0, 0, scale};
    FT_Outline_Transform(&outline, &toPixels);
    FT_BBox box {};
    FT_Outline_Get_CBox(&outline, &box);
    const auto x0 = FT_Pos(std::floor(double(box.xMin) / 64)), x1 = FT_Pos(std::ceil(double(box.xMax) / 64));
    const auto y0 = FT_Pos(std::floor(double(box.yMin) / 64)), y1 = FT_Pos(std::ceil(double(box.yMax) / 64));
    const FT_Pos w = x1 - x0, h = y1 - y0;
    if (outline.n_points == 0 || w <= 0 || h <= 0)
        return atlasGlyphs.emplace(c, glyph).first->second;
    // Checked before any pixel is touched: a glyph wider than the atlas, or taller than it can grow, never fits.
    if (w + AtlasPadding > AtlasWidth || h + AtlasPadding > AtlasMaxHeight) {
        Log::Warning("Font '" + path + "': glyph " + std::to_string(uint32_t(c)) + " is " + std::to_string(w) + " x " +
            std::to_string(h) + " pixels, more than the atlas holds; it is not drawn");
        return atlasGlyphs.emplace(c, glyph).first->second;
    }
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
    // The rasteriser clips to the bitmap it is given: exactly the glyph's cell of the atlas, top row first.
    FT_Bitmap cell {};
    cell.rows = unsigned(h);
    cell.width = unsigned(w);
    cell.pitch = AtlasWidth;
    cell.buffer = &atlasPixels[size_t(y) * AtlasWidth + size_t(x)];
    cell.num_grays = 256;
    cell.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline_Translate(&outline, -x0 * 64, -y0 * 64);
    FT_Outline_Get_Bitmap(info->library.get(), &outline, &cell);
    shelfX = x + int(w);
    shelfHeight = std::max(shelfHeight, int(h) + AtlasPadding);
    // The quad takes in half the gap round the ink: a stem thinner than a pixel on screen then still
    // covers a pixel's centre and is drawn, filtered, rather than falling between two.
    const float m = float(AtlasPadding / 2);
    const float aw = float(AtlasWidth), ah = float(atlasHeight);
    glyph.uv = {Vec2((float(x) - m) / aw, 1.0f - (float(y + h) + m) / ah), Vec2((float(x + w) + m) / aw, 1.0f - (float(y) - m) / ah)};
    const float unit = 1.0f / float(AtlasLineHeight);
    glyph.box = {(Vec2(float(x0), float(y0)) - m) * unit, (Vec2(float(x1), float(y1)) + m) * unit};
    glyph.empty = false;
    ++atlasVersion;
    return atlasGlyphs.emplace(c, glyph).first->second;
}

std::u32string Font::DecodeUtf8(std::string_view text)
{
    std::u32string out;
    DecodeUtf8(text, out);
    return out;
}

void Font::DecodeUtf8(std::string_view text, std::u32string& out)
{
    constexpr char32_t Replacement = 0xFFFD;
    out.clear();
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
}

} // namespace engine
