#pragma once

#include "missions/ActionSequence.h"
#include "missions/Task.h"

#include "engine/base/DateTime.h"
#include "engine/base/Handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class City;
class Collectible;
class ItemType;
class NPC;
class NPCInfo;
class Region;
class SuperMission;
class WonderInfo;

// One quest of one character: it waits at its pickup city, is offered, and is done when its subtasks
// are met. Missions are made once at load and never destroyed.
class Mission {
public:
    enum class Type : int32_t { UNKNOWN = 0, PHOTO, SOUVENIR, ACHIEVEMENT, ROUTE, FETCH, GROUP, GUIDE_ITEMS, MATCH, TAXI_GENERATED };

    // A condition for spawning; the sheet readers fill one kind at a time.
    struct Prerequisite {
        Mission* mission = nullptr;
        Region* region = nullptr;
        ItemType* item = nullptr;
        std::string tag;

        bool IsSatisfied() const;
        std::string ToString() const;
    };

    // What a mission and its follow-ups pay.
    struct Reward {
        int gems = 0;
        int stars = 0;
        int coins = 0;
    };

    std::string title;
    std::string id;
    int lineInSheet = 0;
    Type type = Type::UNKNOWN;
    NPCInfo* npcInfo = nullptr;
    engine::Handle<NPC> npc;
    SuperMission* superMission = nullptr;
    Mission* prevMission = nullptr;
    Mission* nextMission = nullptr;
    Region* region = nullptr;
    City* pickupCity = nullptr;
    City* unadjustedPickupCity = nullptr;
    bool adjustable = false;
    int level = 0;
    std::string prerequisiteRecipe;
    std::vector<Prerequisite> prerequisites;
    std::string taskRecipe;
    std::vector<std::unique_ptr<Task>> tasks;
    bool stationary = false;
    bool autostart = false;
    bool dont_disappear = false;
    bool dont_complete = false;

    int starReward = 0;
    int gemReward = 0;
    int moneyReward = 0;
    std::string tagReward;
    ItemType* rewardItem = nullptr;
    WonderInfo* souvenir = nullptr;

    std::unique_ptr<ActionSequence> actionsOnApproach;
    std::unique_ptr<ActionSequence> actionsOnAccept;
    std::unique_ptr<ActionSequence> actionsOnDecline;
    std::unique_ptr<ActionSequence> actionsOnComplete;
    std::unique_ptr<ActionSequence> actionsOnClick;

    bool available = false;
    bool in_progress = false;
    bool accepted = false;
    bool completed = false;
    engine::DateTime failedUntil;
    std::vector<engine::Handle<Collectible>> party;
    // The group a walker's mission belongs to; no sheet sets one yet.
    Mission* groupMission = nullptr;

    bool IsAvailable() const { return available; }
    bool IsActive() const;
    bool IsFailed() const;
    bool IsTutorial() const { return level < 0; }
    bool IsGenerated() const { return type == Type::TAXI_GENERATED; }
    bool CanBeCancelled() const { return IsGenerated(); }
    bool IsStartMission() const;
    bool IsMainMission() const;
    bool CanBeDismissed() const;
    // Every subtask of the mission its character carries is met; may claim objects for this frame.
    bool IsSatisfied() const;
    bool IsUnlocked() const;
    bool ArePrerequisitesSatisfied() const;
    bool IsInParty(const Collectible& walker) const;
    // The runner's current script is one of this mission's and runs.
    bool IsExecutingActions() const;

    // The scripts of the mission's moments: each returns the sequence it started, null when none did.
    ActionSequence* OnApproach();
    ActionSequence* OnAccept();
    ActionSequence* OnComplete();
    // The tap script, or else the character tells what the mission asks for.
    ActionSequence* OnClick();
    // The offer starts unless the mission runs or cools down; true when a script started.
    bool BeginApproach();
    void StopExecutingActions();

    // Along the continuation sequence, from this mission on.
    ItemType* FindMostRelevantReward() const;
    ItemType* FindMostRelevantPiece() const;
    WonderInfo* FindMostRelevantWonder() const;
    Reward GetRewardRecursive() const;

    void ResetState();
    void CancelInstantly();
    // Completes the mission, the missions it leads to and those its scripts spawn, and pays them, without
    // scenes. A mission already completed, or being completed further up, is left alone.
    void CompleteInstantly();

    // A city min_steps to max_steps connections from start_city, drawn at random among those that pass
    // the filters; without one, with accept_backup, the last city that passed them.
    static City* FindSuitableCity(City& start_city, int min_steps, int max_steps, const Region* required_continent,
        bool only_untagged_cities, bool accept_backup);
    City* FindSuitablePickupCity(int min_steps, int max_steps, const Region* required_continent, bool only_untagged_cities) const;

private:
    // The parts of CompleteInstantly: an active mission's objects leave the globe; a mission not yet
    // started runs its offer and acceptance and hands out what its subtasks would have brought.
    void ClearTasksFromGlobe();
    void PlayThroughInstantly();
    void PayRewards();
};

} // namespace game
