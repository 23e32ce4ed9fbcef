#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// One entry of the item catalogue: a row of "data/items" or one of a souvenir's three pieces. The
// catalogue owns it; every item of the type keeps a plain pointer.
class ItemType {
public:
    // The key in the catalogue (case ignored), the name of every object of the type and of the save.
    std::string name;
    // The base name of the template and icon files.
    std::string file_name;
    // Souvenir pieces only: the file name with the souvenir's blanks kept.
    std::string file_name_variant;
    // The resource folder: "items/" for sheet rows, "souvenirs/" for pieces.
    std::string relative_path;
    int32_t num_acquired = 0;
    bool canBeAcquired = false;
    int32_t dependencyDepth = 0;
    bool wearable = false;
    bool isWonderPiece = false;
    bool showInInventory = false;
    bool announcedInInventory = false;
    float radius = 0.1f;
    float offset = 0;
    float scale = 2;

    // The name without its blanks and dots, the first name a template is looked up by.
    std::string StrippedName() const;
    // The template paths in the order they are tried.
    std::vector<std::string> TemplatePaths() const;
    // The mesh paths tried when no template exists, in order.
    std::vector<std::string> ModelPaths() const;
    void Acquire();
};

} // namespace game
