/*
 * Numbers a mesh's vertices on screen. OnCreate registers a drawing callback with the debug
 * overlay, and the callback asks Labels for fresh positions whenever it runs, so the numbers
 * follow a moving camera or object. Labels itself draws nothing.
 */
#include "tools/globebuilder/MeshAnnotation.h"

#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/ui/DebugOverlay.h"

#include <imgui.h>

#include <string>

namespace game {

namespace {

constexpr float LabelOffset = 5;
constexpr ImU32 LabelColour = IM_COL32(255, 255, 0, 255);

} // namespace

std::vector<MeshAnnotation::Label> MeshAnnotation::Labels(const engine::Camera* camera) const
{
    std::vector<Label> labels;
    const engine::MeshRenderer* holder = currentMesh.Get();
    if (!camera || !holder || !holder->SharedMesh())
        return labels;
    const float screenHeight = engine::Device::ScreenSize().y;
    const auto& positions = holder->SharedMesh()->Positions();
    for (size_t i = 0; i < positions.size(); ++i) {
        const engine::Vec3 world = holder->GetNode().TransformPoint(positions[i]);
        const engine::Vec3 screen = camera->WorldToScreenPoint(world);
        // The number is the index in the mesh, not a running count, so skipped vertices leave
        // gaps. Vertices hidden behind other geometry are still labelled.
        if (screen.z <= 0)
            continue;
        // Screen points count y from the bottom and labels from the top: on a screen 1080 high, y
        // 1000 becomes 80, then 75 with the offset.
        labels.push_back({int(i), {screen.x - LabelOffset, screenHeight - screen.y - LabelOffset}});
    }
    return labels;
}

void MeshAnnotation::OnCreate()
{
    engine::DebugOverlay::Add(*this, [this] {
        ImDrawList* draw = ImGui::GetForegroundDrawList();
        for (const Label& label : Labels(engine::Camera::Main()))
            draw->AddText(ImVec2(label.topLeft.x, label.topLeft.y), LabelColour, std::to_string(label.index).c_str());
    });
}

void MeshAnnotation::ReadFields(engine::FieldReader& f) { f.Ref("currentMesh", currentMesh); }

} // namespace game
