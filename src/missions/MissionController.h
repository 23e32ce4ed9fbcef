#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The registry of the missions. Only the dialogue lookup that scripts read is declared here.
class MissionController {
public:
    // Key to one text per language column.
    static inline std::map<std::string, std::vector<std::string>, std::less<>> translation;
    static inline int current_language_idx = 0;

    // The text of the current language; the row's first text when the row is shorter; "" with an
    // error when the key has no row.
    static std::string GetTranslation(std::string_view key);

    static void Reset();
};

} // namespace game
