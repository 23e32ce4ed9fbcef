#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Mission;

// One character of the catalogue, read from a row of "data/characters". The catalogue owns it;
// everything else keeps a plain pointer.
class NPCInfo {
public:
    enum class Type : int32_t { NPC = 0, TUTORIAL = 1, TOURIST = 2 };

    // The key in the catalogue (case ignored), the scene object's name and the key of the shown name.
    std::string name;
    // The template's name under "characters/".
    std::string asset_name;
    // Kept from the sheet, read by nobody yet.
    std::optional<std::string> decorated_name;
    std::vector<Mission*> missions;
    bool acquired = false;
    bool canBeAcquired = false;
    int32_t dependencyDepth = 0;
    bool announcedInInventory = false;
    float radius = 0.1f;
    Type type = Type::NPC;
    // Found on the first recolouring and shared by every character made from this entry.
    std::vector<int32_t> skinVertices;

    // The localised name between two texts, such as the interface's colour codes.
    std::string GetDecoratedName(std::string_view prepend, std::string_view append) const;
    void Acquire();
};

} // namespace game
