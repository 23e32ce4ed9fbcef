#pragma once

namespace game {

class SaveFile;

// The save's items on the globe ("item") and the trunk's entries ("inv"), and the clearing of the
// follower line and of every acquisition before a load.
class ItemSave {
public:
    ItemSave() = delete;

    static void Register();
    static void WriteItems(SaveFile& store);
    static void WriteInventory(SaveFile& store);
    static void ClearCollectibles();
    static void ReadInventory(const SaveFile& load);
    // Every old item destroyed, then the saved ones made hidden: at their city, worn or in the line.
    static void ReadItems(const SaveFile& load);

    static constexpr const char* Equipped = "Equipped";
    static constexpr const char* Queue = "Queue";
    static constexpr const char* Pending = ",Pending";
};

} // namespace game
