#pragma once

#include <string>
#include <vector>

namespace game {

// Every face ever filled is emptied by CoreHooks::Reset, listed or not, so no test leaves one behind.
void RememberHookReset(void (*reset)());

// A call that must reach a higher library goes through a face the lower one declares: the higher library
// fills it at start-up, so the include never goes up. Until then Get() is null and callers skip the call.
template <class Face>
class Hook {
public:
    static Face* Get() { return face; }
    static void Set(Face* implementation)
    {
        static const bool remembered = (RememberHookReset(&Reset), true);
        (void)remembered;
        face = implementation;
    }
    static void Reset() { face = nullptr; }

private:
    static inline Face* face = nullptr;
};

// A library's faces, listed once so the start-up message can name the empty ones and tests can empty them.
template <class... Faces>
struct FaceList {
    static void AddEmpty(std::vector<std::string>& names)
    {
        ((Hook<Faces>::Get() ? void() : void(names.emplace_back(Faces::Name))), ...);
    }
    static void Reset() { (Hook<Faces>::Reset(), ...); }
};

} // namespace game
