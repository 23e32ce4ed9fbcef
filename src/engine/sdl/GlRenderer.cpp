#include "engine/sdl/GlRenderer.h"

#include <epoxy/gl.h>

namespace engine {

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init() { return true; }

void GlRenderer::Render(Runtime&, int width, int height)
{
    glViewport(0, 0, width, height);
    glClearColor(0.05f, 0.08f, 0.16f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace engine
