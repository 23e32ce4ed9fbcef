#pragma once

#include <memory>
#include <unordered_map>

namespace engine {

class RenderTexture;
class Texture;

// A framebuffer per render texture a camera draws into: a colour texture of the render texture's size
// and a depth buffer when it asks for depth bits. Remembered weakly, like GlMeshCache.
class GlRenderTargets {
public:
    GlRenderTargets() = default;
    ~GlRenderTargets();
    GlRenderTargets(const GlRenderTargets&) = delete;
    GlRenderTargets& operator=(const GlRenderTargets&) = delete;

    // Binds the framebuffer drawing into the texture, made (or remade after a resize) on demand;
    // false, logged once per texture, when the driver refuses it.
    bool Bind(const std::shared_ptr<RenderTexture>& texture);
    // Copies what the bound framebuffer holds into the texture's pixels and applies them.
    static void ReadBack(RenderTexture& texture);
    // The colour texture a camera drew the texture into; 0 when none did.
    unsigned ColorTexture(const Texture* texture) const;
    void Sweep();

private:
    struct Target {
        std::weak_ptr<RenderTexture> texture;
        int width = 0;
        int height = 0;
        unsigned framebuffer = 0;
        unsigned color = 0;
        unsigned depth = 0;
        bool failed = false;
    };
    static bool Make(Target& target, const RenderTexture& texture);
    static void Free(Target& target);

    std::unordered_map<const Texture*, Target> targets;
};

} // namespace engine
