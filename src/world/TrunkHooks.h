#pragma once

namespace game {

class ItemType;
class NPCInfo;
class WonderInfo;

// What the world and the items ask of the trunk's pages.
class TrunkHooks {
public:
    static constexpr const char* Name = "TrunkHooks";
    virtual ~TrunkHooks() = default;

    // The player now owns the souvenir.
    virtual void AcquireWonder(WonderInfo& souvenir) = 0;
    // The player got one more of the type: a hat, a souvenir's piece or any other item.
    virtual void AcquireHat(ItemType& hat) = 0;
    virtual void AcquirePiece(ItemType& piece) = 0;
    virtual void AcquireItem(ItemType& item) = 0;
    // The player met the character for good.
    virtual void AcquireCharacter(NPCInfo& character) = 0;
};

} // namespace game
