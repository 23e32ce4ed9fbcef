#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}

namespace game {

class DependencyNode;

// The developer viewer of the progression graph: node boxes copied from a template in columns by
// depth, joined by lines copied from a line image. The statics are the developer's entry points; each
// does nothing while no game runs.
class DependencyGraph : public engine::Component {
public:
    static inline DependencyGraph* instance = nullptr;

    // The box template and the object the boxes go under.
    engine::Handle<engine::SceneObject> pivotNodeOrig;
    engine::Handle<engine::SceneObject> pivotRoot;
    // An interface image one unit long, and the object its copies go under.
    engine::Handle<engine::SceneObject> imgLineOrig;
    engine::Handle<engine::SceneObject> pivotLineRoot;

    static bool IsCreated();
    static void CreateDependencyGraph();
    // Whether a drawing has made the boxes.
    static bool IsWalked();
    // Marks what can be reached from the start.
    static void WalkDependencyGraph();
    // Boxes for what the start reaches, laid out by depth, and the lines between them.
    static void OutputDependencyGraph();
    // The graph as a mermaid flowchart in "mermaid_graph.txt".
    static void LogDependenciesToFile();

    // A black line, alpha opacity, between two points of the line root's space; none without a line image.
    engine::SceneObject* DrawLine(engine::Vec3 from, engine::Vec3 to, float opacity) const;

    static void Reset() { instance = nullptr; }

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;
    void OnRemoved() override;

private:
    static bool IsGameRunning();
    // The start node; none, logged, when the graph has none.
    static DependencyNode* FindStart();
    void ClearLines() const;
    // With a game, a viewer and a start: the old lines gone and the viewer's box template and root
    // handed to the graph; the start node, else none.
    static DependencyNode* PrepareOutput();
    // Every box whose node has a depth moves to its depth's column, rows filled in node order.
    static void LayOutByDepth();
};

} // namespace game
