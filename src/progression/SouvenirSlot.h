#pragma once

#include "progression/CollectionSlot.h"

#include <array>

namespace game {

class Item;
class Wonder;
class WonderInfo;

// A landmark and its three pieces: the landmark ghosted until owned, each piece standing on it in full
// once it has been announced.
class SouvenirSlot : public CollectionSlot {
public:
    engine::Handle<Wonder> souvenir;
    // Piece k + 1 of the landmark, empty when the piece has no model.
    std::array<engine::Handle<Item>, 3> pieces;

    SouvenirSlot() { restAngle = 30; }

    bool UpdateStatus() override;
    void ClearLooks() override { Remove(); }
    engine::Sequence Sequence_AnnounceNewItems(float speed_factor) override;
    engine::Sequence Sequence_AnnounceNewItems();
    void AnnounceNewItems();
    bool IsAcquired() const override;
    bool HasAcquiredPart() const override;
    int Depth() const override;
    engine::SceneObject* Model() const override;
    // Back to a new game's looks: the landmark ghosted, the pieces hidden and not announced.
    void Remove();
    // Gives the player the landmark in its spawn cut-scene.
    void OnClaim() override;

    WonderInfo* Info() const;

private:
    void PopUp(Item& piece) const;
};

} // namespace game
