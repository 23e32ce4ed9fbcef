#pragma once

#include "engine/base/Math.h"

#include <string_view>

namespace game {

// What the characters ask of the profile page.
class ProfileHooks {
public:
    static constexpr const char* Name = "ProfileHooks";
    virtual ~ProfileHooks() = default;

    // The stored base skin colour of the avatar model of that name; white when there is none.
    virtual engine::Rgba FindOriginalSkinColor(std::string_view name) = 0;
};

} // namespace game
