#pragma once

namespace game {

// What the interface helpers ask of the offer-wall service.
class OfferwallHooks {
public:
    static constexpr const char* Name = "OfferwallHooks";
    virtual ~OfferwallHooks() = default;

    virtual bool IsOfferwallConnected() = 0;
};

} // namespace game
