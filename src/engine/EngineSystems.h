#pragma once

namespace engine {

// The engine's own per-frame systems and content types, in the order the frame runs them.
class EngineSystems {
public:
    // Makes the engine's components creatable from content by type name.
    static void RegisterComponents();
    // Start of the frame: this frame's input, then the interface's reaction to it.
    static void BeginFrame();
    // After every component's Tick: clips, state machines, tweens, particles, triggers, sound.
    static void Update();
    // The frame's cameras.
    static void Render();
    // Forgets every cache and registry, between tests.
    static void Reset();
};

} // namespace engine
