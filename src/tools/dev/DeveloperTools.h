#pragma once

namespace engine {
class SceneManager;
}

namespace game {

// What the host asked of a developer run.
struct DeveloperRun {
    bool autoplay = false;
    int speed = 1;
};

// What a developer run adds to the game: the tools' component types and, once "Main" is loaded, the
// developer scene. Only the host calls it, and only when asked; the game itself never makes a tool.
class DeveloperTools {
public:
    static void Start(engine::SceneManager& scenes, DeveloperRun run);
    // A run that only draws the item icons: the capture scene "scenes/dev/IconCapture" in place of the
    // game, ended once its rig is done.
    static void StartIconCapture(engine::SceneManager& scenes);
    // The tools' content types alone, for content checks.
    static void RegisterComponents();
    static const DeveloperRun& Current() { return current; }
    static void Reset() { current = DeveloperRun(); }

private:
    static inline DeveloperRun current;
};

} // namespace game
