#pragma once

namespace engine {
class Node;
}

namespace game {

// What the world and the globe ask of the player's avatar.
class AvatarHooks {
public:
    static constexpr const char* Name = "AvatarHooks";
    virtual ~AvatarHooks() = default;

    // The avatar's node; null while there is no avatar.
    virtual engine::Node* Player() = 0;
};

} // namespace game
