#pragma once

namespace game {

// The world's part of a new game: fresh cities, no souvenir, only the sheet's connections, only "USA"
// open, the ground free.
class WorldReset {
public:
    WorldReset() = delete;

    // Hands the steps to the core's new-game set-up.
    static void Register();

    static void ResetCities();
    static void ResetSouvenirs();
    static void ResetConnections();
    static void ResetRegions();
};

} // namespace game
