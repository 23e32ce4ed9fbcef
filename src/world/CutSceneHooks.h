#pragma once

namespace game {

class Wonder;

// What the world and the game entry ask of the cut-scenes.
class CutSceneHooks {
public:
    static constexpr const char* Name = "CutSceneHooks";
    virtual ~CutSceneHooks() = default;

    // Switches the menu to the cut-scene and plays the souvenir's arrival, which places the model.
    virtual void StartSpawnWonder(Wonder& wonder) = 0;
    // The cut-scenes' black bars, which other pages put up and take away.
    virtual void ShowLetterbox(bool show) = 0;
};

} // namespace game
