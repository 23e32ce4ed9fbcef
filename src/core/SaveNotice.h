#pragma once

#include "core/SaveFile.h"

#include "engine/base/Handle.h"

#include <string>

namespace engine {
class Label;
}

namespace game {

// The line at the top of the screen that tells the player their game is not being saved, and why:
// a write that failed (the file system's reason, in the player's language) or a save that exists but
// cannot be read. It goes once the save is written again.
class SaveNotice {
public:
    SaveNotice() = delete;

    // Shows or hides the notice for what the store last met.
    static void Refresh(const SaveFile& store);
    // The text shown; empty while there is nothing to tell.
    static const std::string& Text() { return text; }
    static void Reset();

private:
    static std::string Describe(const SaveFile& store);
    static std::string Reason(std::error_code error);
    static void Show();

    static inline std::string text;
    static inline engine::Handle<engine::Label> label;
};

} // namespace game
