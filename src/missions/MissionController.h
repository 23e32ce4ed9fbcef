#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace game {

class Mission;

// The registry of every mission, in reading order.
class MissionController {
public:
    static inline std::vector<std::unique_ptr<Mission>> missions;

    // The first mission whose title matches, case ignored; null when none does.
    static Mission* FindMissionByTitle(std::string_view title);
    static void Reset();
};

} // namespace game
