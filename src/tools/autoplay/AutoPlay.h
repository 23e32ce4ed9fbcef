#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <functional>

namespace game {

class City;
class Mission;
class Region;
class SuperMission;

// The unattended player: it answers whatever screen the menu shows as a player would and, on the
// travel board, earns coins or travels toward the nearest mission goal. It also hosts the shortcuts
// that finish a mission and what it leaves pending with no scene at all.
class AutoPlay : public engine::Component {
public:
    using MyDelegateType = std::function<void()>;

    static inline AutoPlay* instance = nullptr;

    // Below this balance the bot earns coins before it travels.
    int preferredMoney = 500;
    // Seconds between travel-board decisions; conversations take twice that, mission questions four times.
    float pauseInCity = 1;
    // Wrong answers on each question card before the right one.
    int maxWrongGuesses = 1;
    bool unlockCityAsLastResort = false;
    bool watchCoinVideoAsLastResort = true;

    // Game seconds toward the next action, shared by every screen; below zero lengthens the next wait.
    float timer = 0;
    int lastOptionIdx = 0;
    engine::Handle<City> targetCity;
    engine::Handle<City> desiredCity;

    // The mission with its rewards and follow-ups at once; silent also performs the region unlocks
    // and one level-up it leaves pending.
    void CompleteMissionInstantly(Mission& mission, bool silent, bool spawn_new_missions, bool move_avatar);
    // Every region whose objectives all hold opens, with no unlock scene.
    void PerformPendingUnlocksInstantly();
    // One level at most, with no gift screen.
    void CompletePendingLevelUp();
    // The story chains' completability evaluated again; the arguments are not read.
    void RemoveUncompletableMissionsFromRegion(int region_index, bool force);

    // The neighbour that is the first hop toward the nearest mission goal; null when none.
    City* GetNextTargetCity();
    // Fills the counting objectives of partly met locks and opens the regions they then unlock.
    void SolvePossibleObjectives();
    static bool CanMissionBeCompleted(const SuperMission* sm);
    // Completes whole chains, one per second on the travel board, until stop's chain is on offer.
    static void FastPlayTo(Mission& stop_at_this_mission, bool random_steps, MyDelegateType func_refresh);

    // The travel board's choice, run once per pause in a city.
    void DecideTravel();

    static void Reset() { instance = nullptr; }

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnBegin() override { instance = this; }
    void Tick() override;
    void OnRemoved() override;

private:
    // True once timer has reached wait; it then starts over.
    bool Elapsed(float wait);
    void TickQuestion();
    void TickConversation();
    // True when the decision ends in earning rather than travel.
    bool Earn(int fare);
    void OpenRegion(Region& region);
    engine::Sequence JumpToMission(Mission* stop_at_this_mission, bool random_steps, MyDelegateType func_refresh);
};

} // namespace game
