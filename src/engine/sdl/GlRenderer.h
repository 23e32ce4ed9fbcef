#pragma once

namespace engine {

class Runtime;

// Draws the presentation model with OpenGL 3.3: every camera's view of the scene, then the interface.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool Init();
    void Render(Runtime& runtime, int width, int height);
};

} // namespace engine
