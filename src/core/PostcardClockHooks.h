#pragma once

#include "engine/base/DateTime.h"

namespace game {

// What the game core and the interface helpers ask of the daily postcard.
class PostcardClockHooks {
public:
    static constexpr const char* Name = "PostcardClockHooks";
    virtual ~PostcardClockHooks() = default;

    // When the next postcard question becomes available.
    virtual engine::DateTime TimeOfNextChallenge() = 0;
    // A new game starts the postcards over: the question chosen for the old one is dropped.
    virtual void ForgetChoice() = 0;
};

} // namespace game
