#pragma once

#include "core/Page.h"

#include "engine/base/Handle.h"

#include <memory>

namespace engine {
class Mesh;
class SceneObject;
}

namespace game {

// Holds the ribbon mesh of a finger trail below its child "TRAIL". Nothing feeds it yet, so no trail shows.
class Page_FingerTrail : public Page {
public:
    float timePerStep = 0.1f;
    float pixelsPerStep = 50;
    float timeOut = 2;
    float startWidth = 10;
    float endWidth = 1;
    float widthFalloff = 8;
    float timer = 0;
    engine::Handle<engine::SceneObject> pivotTrail;
    std::shared_ptr<engine::Mesh> mesh;

    void InitSelf() override;
};

} // namespace game
