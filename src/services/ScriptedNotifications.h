#pragma once

#include <functional>
#include <vector>

namespace game {

// The notifications a local stand-in of an outside SDK owes, each due after a number of frames.
class ScriptedNotifications {
public:
    // Due at the frames-th Deliver from now; negative never comes.
    void After(int frames, std::function<void()> notify);
    // Counts one frame and runs what is due, in the order it was asked for; what they ask for waits
    // for a later frame.
    void Deliver();
    bool Empty() const { return due.empty(); }

private:
    struct Due {
        int frames;
        std::function<void()> notify;
    };
    std::vector<Due> due;
};

} // namespace game
