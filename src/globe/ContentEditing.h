#pragma once

namespace game {

// Whether the content is being edited (the globe builder) rather than played. Shorelines rebuild their
// paths while editing; decals cut only in play.
class ContentEditing {
public:
    static bool Active() { return active; }
    static void SetActive(bool value) { active = value; }
    static void Reset() { active = false; }

private:
    static inline bool active = false;
};

} // namespace game
