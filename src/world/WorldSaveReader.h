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
    // Whether any play can make a generated connection between the two cities; filled by the
    // missions, whose scripts make them. Without it every generated connection of a save is kept.
    using LineCheck = bool (*)(const City& a, const City& b);
    static void SetGeneratedLineCheck(LineCheck check) { generatedLineCheck = check; }

    static void LoadCities(const SaveFile& load, GameState_Load::Context& context);
    static void LoadSouvenirs(const SaveFile& load, GameState_Load::Context& context);
    static void LoadConnections(const SaveFile& load, GameState_Load::Context& context);
    static void LoadRegions(const SaveFile& load, GameState_Load::Context& context);

private:
    // False when its round numbers were out of range and read within it.
    static bool LoadCity(City& city, const SaveFile& load, const GameState_Load::Context& context);
    static void LoadConnection(const SaveFile& load, int i);

    static inline LineCheck generatedLineCheck = nullptr;
};

} // namespace game
