#pragma once

#include "progression/CollectionSlot.h"

namespace game {

class NPC;
class NPCInfo;

// A character: ghosted until met, hidden while its announcement is pending, idling once shown.
class CharacterSlot : public CollectionSlot {
public:
    engine::Handle<NPC> npc;

    bool UpdateStatus() override;
    // The appear clip at the factor's speed; above 2 the character shows at once in its idle state.
    engine::Sequence Sequence_AnnounceNewItems(float speed_factor) override;
    bool IsAcquired() const override;
    int Depth() const override;
    engine::SceneObject* Model() const override;

    NPCInfo* Info() const;

private:
    bool Pending() const;
};

} // namespace game
