#pragma once

namespace game {

// The developer tools' cheat panel, which exists only in developer runs.
class DeveloperHooks {
public:
    static constexpr const char* Name = "DeveloperHooks";
    virtual ~DeveloperHooks() = default;

    virtual void OpenMenu() = 0;
};

} // namespace game
