#pragma once

struct SDL_Window;
union SDL_Event;

namespace engine {

// Dear ImGui on the window, started on the first frame that has a debug overlay to draw.
class ImGuiLayer {
public:
    ImGuiLayer(SDL_Window* window, void* context) : window(window), context(context) {}
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // True when the overlay takes the event, so the game must not see it.
    bool Handle(const SDL_Event& event);
    // Draws the registered overlays over the frame, if there are any.
    void Draw();
    bool Started() const { return started; }

private:
    void Start();

    SDL_Window* window;
    void* context;
    bool started = false;
};

} // namespace engine
