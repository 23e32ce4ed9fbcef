#pragma once

#include "progression/SubPage.h"

namespace game {

class NPCInfo;

// The characters the player has met; a long list of new ones is announced faster in its middle.
class SubPage_Characters : public SubPage {
public:
    static inline SubPage_Characters* instance = nullptr;
    static inline NPCInfo* lastAcquiredCharacter = nullptr;

    static void AcquireCharacter(NPCInfo& info);
    static void Forget() { lastAcquiredCharacter = nullptr; }
    static void Reset();
    // Up to five times faster in the middle of n announcements, normal at both ends.
    static float AnnounceFactor(int j, int n);

    void Init() override;
    int GetCount(int& num_acquired) const override;
    const Looks& GetLooks() const override;
    float SpeedFactor(int j, int n) const override { return AnnounceFactor(j, n); }

protected:
    void BuildSlots() override;
    void SetUpSlot(CollectionSlot& slot) override;
    void ForgetAcquisitions() override { Forget(); }
    void OnRemoved() override;
};

} // namespace game
