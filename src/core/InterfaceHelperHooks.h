#pragma once

#include "engine/base/DateTime.h"

namespace game {

// What the interface helpers ask of the postcard page and the offer-wall service.
class InterfaceHelperHooks {
public:
    static constexpr const char* Name = "InterfaceHelperHooks";
    virtual ~InterfaceHelperHooks() = default;

    // When the next postcard question becomes available.
    virtual engine::DateTime TimeOfNextChallenge() = 0;
    virtual bool IsOfferwallConnected() = 0;
};

} // namespace game
