#pragma once

#include "engine/base/Math.h"

namespace engine {
class SceneObject;
}

namespace game {

class NPCInfo;

// What the photo booth asks of the character model standing in it.
class BoothCharacterHooks {
public:
    static constexpr const char* Name = "BoothCharacterHooks";
    virtual ~BoothCharacterHooks() = default;

    // Rebuilds the character's model from the record's template (the default character when it has none).
    virtual void ReplaceModel(engine::SceneObject& character, NPCInfo& info) = 0;
    virtual void SetSkinColor(engine::SceneObject& character, engine::Rgba color) = 0;
    virtual void StandAtEase(engine::SceneObject& character) = 0;
};

} // namespace game
