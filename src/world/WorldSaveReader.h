#pragma once

#include "core/GameState_Load.h"

namespace game {

class City;
class SaveFile;

// The world's key families of a save read back: the cities' rounds, souvenirs, the connections that
// differ from the sheet, and the regions.
class WorldSaveReader {
public:
    WorldSaveReader() = delete;

    // Hands the steps to the core's loader.
    static void Register();

    static void LoadCities(const SaveFile& load, GameState_Load::Context& context);
    static void LoadSouvenirs(const SaveFile& load, GameState_Load::Context& context);
    static void LoadConnections(const SaveFile& load, GameState_Load::Context& context);
    static void LoadRegions(const SaveFile& load, GameState_Load::Context& context);

private:
    static void LoadCity(City& city, const SaveFile& load, const GameState_Load::Context& context);
    static void LoadConnection(const SaveFile& load, int i);
};

} // namespace game
