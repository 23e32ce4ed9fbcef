#include "missions/DependencyGraph.h"

#include "missions/DependencyNode.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Widget.h"

#include <cmath>

namespace game {

namespace {

constexpr float LineHeight = 4;

} // namespace

void DependencyGraph::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("pivotNodeOrig", pivotNodeOrig);
    fields.Ref("pivotRoot", pivotRoot);
    fields.Ref("lineOrig", lineOrig);
    fields.Ref("lineRoot", lineRoot);
}

void DependencyGraph::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("pivotNodeOrig", pivotNodeOrig);
    fields.Ref("pivotRoot", pivotRoot);
    fields.Ref("lineOrig", lineOrig);
    fields.Ref("lineRoot", lineRoot);
}

void DependencyGraph::OnCreate() { instance = this; }

void DependencyGraph::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void DependencyGraph::ShowOutput(bool visualize, bool log_to_file, bool use_mermaid_format) const
{
    DependencyNode::pivotNodeOrig = pivotNodeOrig;
    DependencyNode::pivotRoot = pivotRoot;
    if (DependencyNode::startNode)
        DependencyNode::startNode->StartDependencyOutput(visualize, log_to_file, use_mermaid_format);
}

engine::SceneObject* DependencyGraph::DrawLine(engine::Vec3 from, engine::Vec3 to, float opacity) const
{
    const engine::SceneObject* image = lineOrig.Get();
    engine::SceneObject* root = lineRoot.Get();
    if (!image)
        return nullptr;
    engine::SceneObject* line = engine::Resources::Instantiate(*image, root ? &root->GetNode() : nullptr);
    if (!line)
        return nullptr;
    line->SetActive(true);
    const engine::Vec3 span = to - from;
    line->GetNode().SetLocalPosition((from + to) * 0.5f);
    const float degrees = engine::math::Degrees(std::atan2(span.y, span.x));
    line->GetNode().SetLocalRotation(engine::math::AngleAxis(degrees, engine::Vec3(0, 0, 1)));
    if (auto* widget = line->GetComponent<engine::Widget>()) {
        widget->SetSize({engine::math::Length(span), LineHeight});
        widget->SetColor({0, 0, 0, opacity});
    }
    return line;
}

} // namespace game
