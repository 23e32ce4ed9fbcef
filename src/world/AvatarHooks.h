#pragma once

namespace engine {
class Node;
}

namespace game {

// The player's own character on the globe.
class AvatarHooks {
public:
    static constexpr const char* Name = "AvatarHooks";
    virtual ~AvatarHooks() = default;

    // The avatar's node; null while there is no avatar.
    virtual const engine::Node* PlayerNode() = 0;
};

} // namespace game
