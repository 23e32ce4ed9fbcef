/*
 * Offers the static operations of DependencyGraph as buttons in an ImGui window. The Buttons table
 * both labels the buttons in Draw and resolves names in OnClick, so a new row serves both.
 * OnCreate hands Draw to the overlay.
 */
#include "tools/dev/DependencyGraphPanel.h"

#include "missions/DependencyGraph.h"

#include "engine/base/Log.h"
#include "engine/ui/DebugOverlay.h"

#include <array>
#include <string>
#include <utility>

#include <imgui.h>

namespace game {

namespace {

using Action = void (*)();

// The size must grow with the rows; a size above the row count would leave entries with an empty
// name and a null action.
constexpr std::array<std::pair<std::string_view, Action>, 4> Buttons = {{
    {"Btn_CreateGraph", &DependencyGraph::CreateDependencyGraph},
    {"Btn_WalkGraph", &DependencyGraph::WalkDependencyGraph},
    {"Btn_DrawGraph", &DependencyGraph::OutputDependencyGraph},
    {"Btn_DumpGraph", &DependencyGraph::LogDependenciesToFile},
}};

} // namespace

void DependencyGraphPanel::OnCreate()
{
    engine::DebugOverlay::Add(*this, [this] { Draw(); });
}

void DependencyGraphPanel::OnClick(std::string_view name)
{
    for (const auto& [button, action] : Buttons)
        if (button == name) {
            action();
            return;
        }
    engine::Log::Warning("The dependency graph panel has no button '" + std::string(name) + "'");
}

void DependencyGraphPanel::Draw()
{
    ImGui::SetNextWindowPos(ImVec2(10, 300), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Dependency graph")) {
        ImGui::Text("created: %s, drawn: %s", DependencyGraph::IsCreated() ? "yes" : "no",
            DependencyGraph::IsWalked() ? "yes" : "no");
        for (const auto& [button, action] : Buttons)
            if (ImGui::Button(std::string(button).c_str()))
                OnClick(button);
    }
    // ImGui needs End even when Begin returned false, as it does for a collapsed window.
    ImGui::End();
}

} // namespace game
