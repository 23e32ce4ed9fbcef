#pragma once

namespace game {

// What the game asks of the rate prompt, which lives with the outside services.
class RatePromptHooks {
public:
    static constexpr const char* Name = "RatePromptHooks";
    virtual ~RatePromptHooks() = default;

    // The player has neither rated nor declined and has played enough sessions to be asked.
    virtual bool CanRate() = 0;
};

} // namespace game
