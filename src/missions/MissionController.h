#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Mission;

// The registry of every mission, in reading order, and the dialogue texts scripts read.
class MissionController {
public:
    static inline std::vector<std::unique_ptr<Mission>> missions;
    // Key to one text per language column.
    static inline std::map<std::string, std::vector<std::string>, std::less<>> translation;
    static inline int current_language_idx = 0;

    // The first mission whose title matches, case ignored; null when none does.
    static Mission* FindMissionByTitle(std::string_view title);
    // The text of the current language; the row's first text when the row is shorter; "" with an
    // error when the key has no row.
    static std::string GetTranslation(std::string_view key);

    // Parks the mission's character at its pickup city and makes the mission available; false when
    // nothing was spawned.
    static bool SpawnMission(Mission& mission);
    // Puts the mission in progress.
    static void StartMission(Mission& mission);

    static void Reset();
};

} // namespace game
