#pragma once

#include <vector>

namespace engine {
class SceneObject;
}

namespace game {

// What the arrival checks and the game entry ask of the player's items on the globe.
class PlayerItemHooks {
public:
    static constexpr const char* Name = "PlayerItemHooks";
    virtual ~PlayerItemHooks() = default;

    // The objects of the player's items whose pickup is playing.
    virtual std::vector<engine::SceneObject*> ItemsBeingPickedUp() = 0;
    // Every item of the player back on the ground at its city, popping up.
    virtual void ShowAllItems() = 0;
};

} // namespace game
