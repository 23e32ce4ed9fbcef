#pragma once

namespace game {

class SaveFile;

// Upgrades the story of a save older than the current version: every mission starts over except the
// story chains the save records as completed whose results are all still in the loaded state.
class GameState_Migrate {
public:
    GameState_Migrate() = delete;

    static void Migrate(const SaveFile& load);
};

} // namespace game
