/*
 * Draws the dependency graph for a developer and starts its building, walking and logging. The
 * graph itself lives in DependencyNode's statics; this component lends it the box template, the
 * roots and the line image, and positions the results. PrepareOutput comes before either output,
 * since it hands over the template and root that the nodes copy their boxes from. A drawing then
 * walks the graph, moves the boxes into depth columns and joins them with lines.
 */
#include "missions/DependencyGraph.h"

#include "missions/DependencyNode.h"

#include "core/Menu.h"

#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Widget.h"

#include <cmath>
#include <vector>

namespace game {

namespace {

// The thickness of a line; its length comes from the distance between the two points.
constexpr float LineHeight = 4;

} // namespace

void DependencyGraph::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("pivotNodeOrig", pivotNodeOrig);
    fields.Ref("pivotRoot", pivotRoot);
    fields.Ref("imgLineOrig", imgLineOrig);
    fields.Ref("pivotLineRoot", pivotLineRoot);
}

void DependencyGraph::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("pivotNodeOrig", pivotNodeOrig);
    fields.Ref("pivotRoot", pivotRoot);
    fields.Ref("imgLineOrig", imgLineOrig);
    fields.Ref("pivotLineRoot", pivotLineRoot);
}

void DependencyGraph::OnCreate() { instance = this; }

void DependencyGraph::OnRemoved()
{
    // A viewer that registered later stays in place when an older one is removed.
    if (instance == this)
        instance = nullptr;
}

// The game runs once its menu exists; before that there are no catalogues to build a graph from.
bool DependencyGraph::IsGameRunning() { return Menu::instance != nullptr; }

bool DependencyGraph::IsCreated() { return !DependencyNode::all_nodes.empty(); }

void DependencyGraph::CreateDependencyGraph()
{
    if (IsGameRunning())
        DependencyNode::CreateDependencyGraph();
}

bool DependencyGraph::IsWalked()
{
    const engine::SceneObject* root = instance ? instance->pivotRoot.Get() : nullptr;
    // Judged by the number of boxes under the root: eleven children count as a drawing, ten don't.
    return root && root->GetNode().ChildCount() > 10;
}

DependencyNode* DependencyGraph::FindStart()
{
    DependencyNode* start = DependencyNode::FindNode(DependencyNode::Type::BEGIN, "Start");
    if (!start)
        engine::Log::Warning("The dependency graph has no \"Start\" node: nothing to walk, draw or write");
    return start;
}

void DependencyGraph::WalkDependencyGraph()
{
    if (!IsGameRunning())
        return;
    if (DependencyNode* start = FindStart())
        start->StartDependencyWalk();
}

DependencyNode* DependencyGraph::PrepareOutput()
{
    if (!IsGameRunning() || !instance)
        return nullptr;
    DependencyNode* start = FindStart();
    if (!start)
        return nullptr;
    instance->ClearLines();
    DependencyNode::pivotNodeOrig = instance->pivotNodeOrig;
    DependencyNode::pivotRoot = instance->pivotRoot;
    return start;
}

void DependencyGraph::OutputDependencyGraph()
{
    DependencyNode* start = PrepareOutput();
    if (!start)
        return;
    start->StartDependencyOutput(true, false, false);
    // The output has placed boxes by walk step and already joined them there. Moving them by depth
    // leaves those lines in the wrong places, so they are cleared and drawn again; the order of
    // these three calls matters.
    LayOutByDepth();
    instance->ClearLines();
    DependencyNode::DrawLinesRecursive();
}

void DependencyGraph::LogDependenciesToFile()
{
    if (DependencyNode* start = PrepareOutput())
        start->StartDependencyOutput(false, true, true);
}

void DependencyGraph::ClearLines() const
{
    engine::SceneObject* root = pivotLineRoot.Get();
    if (!root)
        return;
    // A line already waiting for removal may still be listed as a child, so it is skipped and not
    // destroyed twice.
    for (engine::Node* line : root->GetNode().Children())
        if (!line->Object().PendingRemoval())
            engine::SceneObject::Destroy(line->Object());
}

void DependencyGraph::LayOutByDepth()
{
    // One counter for every depth a reached node can have, so a long chain never runs off the table.
    std::vector<int> rows(size_t(DependencyNode::NoDepth), 0);
    for (const auto& n : DependencyNode::all_nodes) {
        engine::SceneObject* box = n->node.Get();
        // Nodes without a box or a depth stay where they are and use up no row.
        if (!box || n->depth < 0 || n->depth >= DependencyNode::NoDepth)
            continue;
        int& row = rows[size_t(n->depth)];
        // The third box met at depth 2 finds row 2 and lands at x = 2 * dx, y = -2 * dy.
        box->GetNode().SetLocalPosition({DependencyNode::dx * float(n->depth), -(DependencyNode::dy * float(row)), 0});
        ++row;
    }
}

engine::SceneObject* DependencyGraph::DrawLine(engine::Vec3 from, engine::Vec3 to, float opacity) const
{
    const engine::SceneObject* image = imgLineOrig.Get();
    engine::SceneObject* root = pivotLineRoot.Get();
    if (!image)
        return nullptr;
    engine::SceneObject* line = engine::Resources::Instantiate(*image, root ? &root->GetNode() : nullptr);
    if (!line)
        return nullptr;
    line->SetActive(true);
    // The image is centred between the points, turned and stretched. From (0, 0) to (30, 40) it
    // sits at (15, 20), turned about 53 degrees, 50 long.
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
