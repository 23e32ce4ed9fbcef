#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}

namespace game {

// Ties the globe to the player's finger; at start-up it makes the globe scene known.
class GlobeInteraction : public engine::Component {
public:
    static GlobeInteraction* instance;
    static void Reset() { instance = nullptr; }

    // Keeps the globe's node for positions on it and loads "Globe" unless it is loaded or a loader will.
    static void LoadGlobeScene();

    engine::SceneObject* PivotGlobe() const { return pivotGlobe.Get(); }

    // The rendered globe's object in the "Globe" scene, set by its surface when it starts.
    engine::Handle<engine::SceneObject> pivotGlobeGfx;

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnCreate() override;
    void OnRemoved() override;

private:
    engine::Handle<engine::SceneObject> pivotGlobe;
};

} // namespace game
