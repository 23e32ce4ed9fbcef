#pragma once

namespace engine {
class Component;
class Mesh;
} // namespace engine

namespace game {

// The render mesh a debug-mesh component fills: a new mesh of its own on its object's MeshRenderer,
// so a mesh shared from content is never overwritten.
class MeshTarget {
public:
    // Null, logged, when the object has no MeshRenderer.
    static engine::Mesh* Fresh(const engine::Component& owner, const char* name);
};

} // namespace game
