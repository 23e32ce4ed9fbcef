#pragma once

#include "engine/base/Handle.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

class Component;

// The developer tools' immediate-mode overlay. A tool registers a draw call that uses Dear ImGui; the
// window backend runs the registered calls inside its ImGui frame, and headless runs never call them.
class DebugOverlay {
public:
    using Draw = std::function<void()>;
    using Id = uint64_t;

    // Drawn while owner is active and enabled; dropped once owner is removed.
    static Id Add(const Component& owner, Draw draw);
    static void Remove(Id id);
    static bool HasAny();
    // Runs the live calls; the backend's ImGui frame must be open.
    static void DrawAll();
    static void Reset();

    // A line of text clipped to its rectangle in screen pixels, for overlays that need no more than
    // labels and so no ImGui of their own. Inside a draw call only; the window backend draws it.
    using LabelDrawer = std::function<void(float x, float y, float width, float height, std::string_view text)>;
    static void Label(float x, float y, float width, float height, std::string_view text);
    static void SetLabelDrawer(LabelDrawer drawer);
};

} // namespace engine
