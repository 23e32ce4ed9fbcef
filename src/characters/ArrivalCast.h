#pragma once

#include "world/ArrivalCastHooks.h"

namespace game {

class NPC;

// The characters on missions and the follower line as the arrival checks and the game entry see them.
class ArrivalCast final : public ArrivalCastHooks {
public:
    bool DeliverSatisfiedFollower(City& city) override;
    bool CompleteParkedStationaryMission(City& city) override;
    bool HasParkedCharacters(const City& city) override;
    bool BeginApproachOfFirstParked(City& city) override;
    void CompleteFirstSatisfiedMission() override;

    void MakeAllCharactersDisappear() override;
    std::optional<engine::Vec3> BringInFollowers(City& current) override;
    void BringInParkedCharacters(City& current, std::optional<engine::Vec3> sidePoint) override;

private:
    static void BringInBeside(NPC& npc, City& current, std::optional<engine::Vec3> sidePoint);
    static void BringInElsewhere(NPC& npc, City& city);
};

} // namespace game
