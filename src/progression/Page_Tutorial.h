#pragma once

#include "core/Page.h"

namespace game {

// The first-play tutorial. For now only its state, which the menu's permissions, the save and the
// status bar ask; the flag is false until the tutorial itself starts it.
class Page_Tutorial : public Page {
public:
    static inline bool isInProgress = false;

    static bool IsTutorialInProgress() { return isInProgress; }
    // The tutorial runs its first part, in which nothing is saved and the status bar stays reduced.
    static bool IsTutorialInProgress1();
    // The status bar may show in the tutorial's menu state once the first part has ended.
    static bool ShouldGameStateBeShown() { return !IsTutorialInProgress1(); }

    void InitSelf() override { isInProgress = false; }

    static void Reset() { isInProgress = false; }
};

} // namespace game
