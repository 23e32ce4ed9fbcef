#pragma once

#include "engine/base/Math.h"
#include "engine/host/Backend.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

struct SDL_Window;
union SDL_Event;

namespace engine {

class GlRenderer;
class ImGuiLayer;
class SdlAudioOutput;

// The game's window: SDL2 with an OpenGL 3.3 core context. Turns SDL's events into the engine's input,
// focus, size and quit, draws each frame through the GL renderer and, when asked, saves a screenshot.
class SdlBackend : public Backend {
public:
    // With a screenshot path, frames are stepped at a fixed rate and frame number screenshotFrame
    // (counted from 1) is saved as PNG.
    explicit SdlBackend(std::optional<std::filesystem::path> screenshot = std::nullopt, int64_t screenshotFrame = 0);
    ~SdlBackend() override;

    bool Open() override;
    bool PumpEvents(Runtime& runtime) override;
    float FrameSeconds() override;
    void Present(Runtime& runtime) override;
    void Close() override;

    // The window's size: before Open, the size it opens with; after, resized as a player dragging its
    // corner would, the screen size following at once.
    void SetWindowSize(int width, int height);
    // Reads the last drawn frame back and writes it as PNG.
    bool SaveScreenshot(const std::filesystem::path& file) const;
    // Blocks until the GPU has finished every frame handed to it, so a timing covers whole frames.
    void WaitForGpu() const;
    // The renderer, once Open succeeded.
    GlRenderer* Renderer() const { return renderer.get(); }

private:
    void Handle(const SDL_Event& event, Runtime& runtime);
    void HandleWindowEvent(const SDL_Event& event, Runtime& runtime);
    void UpdateScreenSize();
    void HoldFrameRate();

    std::optional<std::filesystem::path> screenshot;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<SdlAudioOutput> audio;
    std::unique_ptr<ImGuiLayer> overlay;
    glm::ivec2 size {1280, 720};
    int64_t screenshotFrame = 0;
    int64_t presented = 0;
    uint64_t lastCounter = 0;
    bool quit = false;
    bool sdlStarted = false;
};

} // namespace engine
