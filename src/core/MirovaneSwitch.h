#pragma once

namespace game {

// The translation-contribution preference, as the settings page's and the disclaimer's switches set it.
class MirovaneSwitch {
public:
    // Stores the switch's value and reports "mirovane" ("on": "Yes" or "no"), only when it changes the
    // stored one; false when it did not.
    static bool Store(bool on);
};

} // namespace game
