#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class Font;
class Texture;

// Textures on the GPU: a Texture's pixels, uploaded again whenever its version moves (and its filter
// and wrap modes followed), and a font's glyph atlas as white with the glyph coverage in alpha. Keyed
// by the object and remembered weakly, like GlMeshCache.
class GlTextureCache {
public:
    GlTextureCache();
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // One opaque white pixel: what an absent texture samples as.
    unsigned White() const { return white; }
    // The texture's GL name; White() for null.
    unsigned Get(const std::shared_ptr<Texture>& texture);
    unsigned Get(const std::shared_ptr<Font>& font);
    void Sweep();

private:
    struct Entry {
        std::weak_ptr<const void> owner;
        uint64_t version = 0;
        int filter = -1;
        int wrap = -1;
        unsigned id = 0;
    };
    static Entry& Slot(std::unordered_map<const void*, Entry>& map, const std::shared_ptr<const void>& owner);
    static void UploadTexture(const Texture& texture, Entry& entry);
    static void UploadFont(const Font& font);

    unsigned white = 0;
    std::unordered_map<const void*, Entry> textures;
    std::unordered_map<const void*, Entry> fonts;
};

} // namespace engine
