#pragma once

#include <string>

namespace game {

// One interface language of the cycling list in GameSettings.
struct Language {
    std::string lan;     // a language column of the localisation table, such as "en"
    std::string texFlag; // resource path of the flag picture
    bool isBeta = false; // the translation is marked as beta, so the disclaimer is shown for it
};

} // namespace game
