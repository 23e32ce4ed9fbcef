#pragma once

#include "engine/render/Image.h"

#include <string>
#include <vector>

// What a player would call broken on the screen shown, read from the widget tree and the drawn picture
// together: text outside its panel or off the screen, a button cut by the screen's edge, text under
// another widget, one message shown twice, a translation key on show, the letterbox where no cut-scene
// or lesson runs, and status-bar counters that disagree with the game state. Each fault is one line
// naming the widgets.
class ScreenCheck {
public:
    struct Allow {
        // A cut-scene or a lesson of the tutorial is on.
        bool letterbox = false;
    };

    static std::vector<std::string> Faults(const engine::Image& picture, Allow allow);
    static std::vector<std::string> Faults(const engine::Image& picture) { return Faults(picture, Allow {}); }

    static std::vector<std::string> TextFaults();
    static std::vector<std::string> LetterboxFaults(const engine::Image& picture);
    static std::vector<std::string> CounterFaults();

    // The faults one per line, for a test's message.
    static std::string Lines(const std::vector<std::string>& faults);
};
