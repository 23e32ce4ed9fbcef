#pragma once

#include "core/SaveFile.h"

#include "engine/base/DateTime.h"

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace game {

class Mission;

// Rebuilds the game world from a save, or refuses it so that a new game starts. The families of the
// libraries above the core are read by the steps they register, run in the load's fixed order.
class GameState_Load {
public:
    enum class Step : int {
        CloudBowls, // the sky's bowls, refilled for the time away
        Avatar, // "avatar" and "skincolor"
        Cities,
        ClearCollectibles, // the follower line emptied, no item type or character acquired
        Trunk,
        Souvenirs,
        Connections,
        Regions,
        Achievements,
        // Only for a save of the current version: older ones migrate their story instead.
        Items,
        Missions,
        Characters,
        Reservations,
        Count,
    };
    // What the steps share during one load.
    struct Context {
        engine::DateTime now;
        double secondsAway = 0;
        // Missions whose characters the character step places.
        std::vector<Mission*> missionsToConnectWithNPC;
    };
    using Reader = void (*)(const SaveFile& load, Context& context);

    // Set by every successful load: the save was older than the current version. The arrival checks
    // read it, clear it and show the migration page.
    static inline bool migration = false;

    GameState_Load() = delete;

    // True when the game can continue from the save; false for no save, a save of no session and a
    // save whose tutorial never granted "USA1".
    static bool LoadGameState(const SaveFile& load);
    // The developer quick load: "QuickSave.txt" into the current slot, then loaded. beforeRebuild runs
    // once the file is accepted, before anything of the game changes.
    static bool QuickLoad(const std::function<void()>& beforeRebuild = {});

    static void SetStepReader(Step step, Reader reader);
    static void Reset();

private:
    static bool ReadSessions(const SaveFile& load);
    static bool HasTag(const SaveFile& load, std::string_view tag);
    static void ReadPlayerValues(const SaveFile& load, Context& context);
    static void ReadCurrentCity(const SaveFile& load);
    static void ReadLevel();
    static void ReadStatistics(const SaveFile& load);
    static void ReadTags(const SaveFile& load);
    static void ReadPrevCities(const SaveFile& load);
    static void Finish(bool migrated);
    static bool Refuse();
    static void Run(Step step, const SaveFile& load, Context& context);

    static inline std::array<Reader, std::size_t(Step::Count)> readers {};
};

} // namespace game
