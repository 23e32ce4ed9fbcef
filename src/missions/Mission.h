#pragma once

#include <string>

namespace game {

class NPCInfo;

// One quest of one character. Only what the action language reads of it is declared here.
class Mission {
public:
    enum class Type { UNKNOWN, PHOTO, SOUVENIR, ACHIEVEMENT, ROUTE, FETCH, GROUP, GUIDE_ITEMS, MATCH, TAXI_GENERATED };

    std::string title;
    // The stem of the mission's translation keys.
    std::string id;
    // Null when the sheet names an unknown character.
    NPCInfo* npcInfo = nullptr;
    Type type = Type::UNKNOWN;

    bool IsGenerated() const { return type == Type::TAXI_GENERATED; }
};

} // namespace game
