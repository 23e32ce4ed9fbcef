#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}

namespace game {

// The developer viewer of the progression graph: node boxes copied from a template, joined by lines
// copied from a line image.
class DependencyGraph : public engine::Component {
public:
    static inline DependencyGraph* instance = nullptr;

    // The box template and the object the boxes go under.
    engine::Handle<engine::SceneObject> pivotNodeOrig;
    engine::Handle<engine::SceneObject> pivotRoot;
    // An interface image one unit long, and the object its copies go under.
    engine::Handle<engine::SceneObject> lineOrig;
    engine::Handle<engine::SceneObject> lineRoot;

    // Hands the graph this viewer's box template and root, then asks the start node for its output.
    void ShowOutput(bool visualize, bool log_to_file, bool use_mermaid_format) const;
    // A black line, alpha opacity, between two points of the line root's space; none without a line image.
    engine::SceneObject* DrawLine(engine::Vec3 from, engine::Vec3 to, float opacity) const;

    static void Reset() { instance = nullptr; }

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;
    void OnRemoved() override;
};

} // namespace game
