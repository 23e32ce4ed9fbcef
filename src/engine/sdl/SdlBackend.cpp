#include "engine/sdl/SdlBackend.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/Runtime.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/ImGuiLayer.h"
#include "engine/sdl/SdlAudioOutput.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Only some drivers tell their memory, each by its own extension, in kB.
int GraphicsMemoryMegabytes()
{
    constexpr GLenum DedicatedNvx = 0x9047;
    constexpr GLenum FreeTextureAti = 0x87FC;
    GLint kilobytes[4] = {0, 0, 0, 0};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info"))
        glGetIntegerv(DedicatedNvx, kilobytes);
    else if (epoxy_has_gl_extension("GL_ATI_meminfo"))
        glGetIntegerv(FreeTextureAti, kilobytes);
    return kilobytes[0] / 1024;
}

constexpr float FixedStep = 1.0f / 60.0f;

std::optional<Key> ToKey(SDL_Keycode code)
{
    switch (code) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_h: return Key::H;
    case SDLK_m: return Key::M;
    case SDLK_n: return Key::N;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    default: return std::nullopt;
    }
}

int ToButton(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

} // namespace

SdlBackend::SdlBackend(std::optional<std::filesystem::path> screenshotFile, int64_t frame)
    : screenshot(std::move(screenshotFile)), screenshotFrame(frame)
{
}

SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::Open()
{
    // With no display there is still the offscreen driver (EGL); try it before giving up.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning(std::string("No display (") + SDL_GetError() + "); using the offscreen video driver");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("SDL could not start: ") + SDL_GetError());
            return false;
        }
    }
    sdlStarted = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("Globetrail", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Error(std::string("The window could not be made: ") + SDL_GetError());
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Error(std::string("No OpenGL 3.3 context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(screenshot ? 0 : 1);
    SDL_DisableScreenSaver();
    Device::SetKeepScreenAwake(true);
    UpdateScreenSize();
    renderer = std::make_unique<GlRenderer>();
    overlay = std::make_unique<ImGuiLayer>(window, context);
    if (!renderer->Init())
        return false;
    Log::Message(std::string("Window open: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    Device::SetGraphicsMemorySize(GraphicsMemoryMegabytes());
    Device::SetHasWindow(true);
    audio = std::make_unique<SdlAudioOutput>();
    audio->Open();
    lastCounter = SDL_GetPerformanceCounter();
    return true;
}

void SdlBackend::Close()
{
    Device::SetHasWindow(false);
    audio.reset();
    overlay.reset();
    renderer.reset();
    if (context)
        SDL_GL_DeleteContext(context);
    context = nullptr;
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    if (sdlStarted)
        SDL_Quit();
    sdlStarted = false;
}

void SdlBackend::UpdateScreenSize()
{
    int w = size.x, h = size.y;
    SDL_GL_GetDrawableSize(window, &w, &h);
    Device::SetScreenSize(Vec2(float(std::max(w, 1)), float(std::max(h, 1))));
}

void SdlBackend::SetWindowSize(int width, int height)
{
    size = {width, height};
    if (!window)
        return;
    SDL_SetWindowSize(window, width, height);
    UpdateScreenSize();
}

bool SdlBackend::PumpEvents(Runtime& runtime)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!overlay->Handle(event))
            Handle(event, runtime);
    return !quit;
}

void SdlBackend::Handle(const SDL_Event& event, Runtime& runtime)
{
    const Vec2 screen = Device::ScreenSize();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = screen.x / float(std::max(ww, 1)), sy = screen.y / float(std::max(wh, 1));
    // The engine's screen origin is the bottom left, in drawable pixels.
    const auto toScreen = [&](int x, int y) { return Vec2(float(x) * sx, screen.y - float(y) * sy); };
    switch (event.type) {
    case SDL_QUIT: quit = true; break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event, runtime); break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            Input::FeedMouseMove(toScreen(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && ToButton(event.button.button) >= 0) {
            Input::FeedMouseMove(toScreen(event.button.x, event.button.y));
            Input::FeedMouseButton(ToButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
    case SDL_MOUSEWHEEL: Input::FeedScroll(event.wheel.preciseY); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
            : event.type == SDL_FINGERUP                      ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
        Input::FeedTouch(int(event.tfinger.fingerId), phase, Vec2(event.tfinger.x * screen.x, (1 - event.tfinger.y) * screen.y));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (const auto key = ToKey(event.key.keysym.sym); key && !event.key.repeat)
            Input::FeedKey(*key, event.type == SDL_KEYDOWN);
        break;
    default: break;
    }
}

void SdlBackend::HandleWindowEvent(const SDL_Event& event, Runtime& runtime)
{
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: runtime.AppPause(true); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.AppPause(false); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: UpdateScreenSize(); break;
    default: break;
    }
}

float SdlBackend::FrameSeconds()
{
    if (screenshot)
        return FixedStep;
    const uint64_t now = SDL_GetPerformanceCounter();
    const float seconds = float(double(now - lastCounter) / double(SDL_GetPerformanceFrequency()));
    lastCounter = now;
    // A long stall (a debugger, a dragged window) must not throw the game forward in one frame.
    return std::clamp(seconds, 0.0f, 0.1f);
}

void SdlBackend::Present(Runtime&)
{
    const Vec2 size = Device::ScreenSize();
    renderer->Render(int(size.x), int(size.y));
    overlay->Draw();
    if (screenshot && ++presented == screenshotFrame)
        SaveScreenshot(*screenshot);
    SDL_GL_SwapWindow(window);
    if (!screenshot)
        HoldFrameRate();
}

void SdlBackend::HoldFrameRate()
{
    // Vsync paces most displays; this keeps a fast display or a driver without vsync at the game's rate.
    if (Time::targetFrameRate <= 0)
        return;
    const double frequency = double(SDL_GetPerformanceFrequency());
    const double elapsed = double(SDL_GetPerformanceCounter() - lastCounter) / frequency;
    const double remaining = 1.0 / Time::targetFrameRate - elapsed;
    if (remaining > 0.001)
        SDL_Delay(Uint32(remaining * 1000));
}

void SdlBackend::WaitForGpu() const
{
    if (context)
        glFinish();
}

bool SdlBackend::SaveScreenshot(const std::filesystem::path& file) const
{
    const Vec2 size = Device::ScreenSize();
    const int w = int(size.x), h = int(size.y);
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // What blending left in the window's alpha is no part of the picture.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    // GL's rows run bottom up; PNG's top down.
    stbi_flip_vertically_on_write(1);
    const bool ok = stbi_write_png(file.string().c_str(), w, h, 4, pixels.data(), w * 4) != 0;
    stbi_flip_vertically_on_write(0);
    if (!ok)
        Log::Warning("Could not write the screenshot " + file.string());
    return ok;
}

} // namespace engine
