#include "engine/sdl/GlTextureCache.h"

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {

void DeleteTexture(unsigned id)
{
    if (id)
        glDeleteTextures(1, &id);
}

// The next mip level of a one-channel image: each texel the mean of the 2 x 2 below it.
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& pixels, int width, int height)
{
    const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    std::vector<uint8_t> half(size_t(w) * size_t(h));
    const auto at = [&](int x, int y) { return unsigned(pixels[size_t(std::min(y, height - 1)) * size_t(width) + size_t(std::min(x, width - 1))]); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            half[size_t(y) * size_t(w) + size_t(x)] =
                uint8_t((at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4);
    return half;
}

} // namespace

GlTextureCache::GlTextureCache()
{
    const uint8_t pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextureCache::~GlTextureCache()
{
    for (const auto& [key, entry] : textures)
        DeleteTexture(entry.id);
    for (const auto& [key, entry] : fonts)
        DeleteTexture(entry.id);
    DeleteTexture(white);
}

GlTextureCache::Entry& GlTextureCache::Slot(std::unordered_map<const void*, Entry>& map, const std::shared_ptr<const void>& owner)
{
    Entry& entry = map[owner.get()];
    const bool same = entry.id && !entry.owner.owner_before(owner) && !owner.owner_before(entry.owner);
    if (!same) {
        // A new object at an old address starts afresh.
        DeleteTexture(entry.id);
        entry = Entry {};
        entry.owner = owner;
        glGenTextures(1, &entry.id);
    }
    return entry;
}

unsigned GlTextureCache::Get(const std::shared_ptr<Texture>& texture)
{
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0)
        return white;
    Entry& entry = Slot(textures, texture);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    if (entry.version != texture->Version()) {
        UploadTexture(*texture, entry);
        entry.version = texture->Version();
    }
    if (entry.filter != int(texture->Filter()) || entry.wrap != int(texture->Wrap())) {
        const bool point = texture->Filter() == Texture::FilterMode::Point;
        const bool mipmaps = texture->Filter() == Texture::FilterMode::Trilinear;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = texture->Wrap() == Texture::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (mipmaps)
            glGenerateMipmap(GL_TEXTURE_2D);
        entry.filter = int(texture->Filter());
        entry.wrap = int(texture->Wrap());
    }
    return entry.id;
}

void GlTextureCache::UploadTexture(const Texture& texture, Entry& entry)
{
    // Both keep the bottom row first, so the pixels go up as they are.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
        texture.GetPixels32().data());
    if (entry.filter == int(Texture::FilterMode::Trilinear))
        glGenerateMipmap(GL_TEXTURE_2D);
}

unsigned GlTextureCache::Get(const std::shared_ptr<Font>& font)
{
    if (!font || font->AtlasHeight() <= 0)
        return white;
    Entry& entry = Slot(fonts, font);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    if (entry.version != font->AtlasVersion() + 1u) {
        if (entry.version == 0) {
            // Small text samples the mip levels: sampled at full size, every few texels, a thin stem
            // falls between the samples and its glyph vanishes.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, Font::AtlasMipLevels);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        UploadFont(*font);
        // Offset by one so that a font at version 0 still differs from a fresh entry.
        entry.version = font->AtlasVersion() + 1u;
    }
    return entry.id;
}

void GlTextureCache::UploadFont(const Font& font)
{
    // The atlas keeps its top row first; GL's first row is v = 0, the bottom.
    const int width = Font::AtlasWidth, height = font.AtlasHeight();
    const auto& source = font.AtlasPixels();
    if (source.size() < size_t(width) * size_t(height))
        return;
    std::vector<uint8_t> flipped(source.size());
    for (int row = 0; row < height; ++row)
        std::memcpy(&flipped[size_t(row) * size_t(width)], &source[size_t(height - 1 - row) * size_t(width)], size_t(width));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, flipped.data());
    // Made here rather than by glGenerateMipmap: a software driver builds the shaders of its blit for
    // that on first use, which held the first frame up by a tenth of a second.
    int w = width, h = height;
    for (int level = 1; level <= Font::AtlasMipLevels; ++level) {
        flipped = HalfSize(flipped, w, h);
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        glTexImage2D(GL_TEXTURE_2D, level, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, flipped.data());
    }
}

void GlTextureCache::Sweep()
{
    for (auto* map : {&textures, &fonts})
        std::erase_if(*map, [](const auto& item) {
            if (!item.second.owner.expired())
                return false;
            DeleteTexture(item.second.id);
            return true;
        });
}

} // namespace engine
