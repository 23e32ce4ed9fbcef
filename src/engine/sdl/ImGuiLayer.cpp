#include "engine/sdl/ImGuiLayer.h"

#include "engine/ui/DebugOverlay.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

namespace engine {

ImGuiLayer::~ImGuiLayer()
{
    DebugOverlay::SetLabelDrawer(nullptr);
    if (!started)
        return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiLayer::Start()
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // The overlay is for developers; its layout need not outlive the run.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    DebugOverlay::SetLabelDrawer([](float x, float y, float width, float height, std::string_view text) {
        ImDrawList* draw = ImGui::GetForegroundDrawList();
        const ImVec2 from(x, y);
        const ImVec2 to(x + width, y + height);
        draw->PushClipRect(from, to, true);
        draw->AddText(from, IM_COL32_WHITE, text.data(), text.data() + text.size());
        draw->PopClipRect();
    });
    started = true;
}

bool ImGuiLayer::Handle(const SDL_Event& event)
{
    if (!started)
        return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
    }
}

void ImGuiLayer::Draw()
{
    if (!DebugOverlay::HasAny())
        return;
    if (!started)
        Start();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DebugOverlay::DrawAll();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace engine
