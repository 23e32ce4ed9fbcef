#pragma once

namespace game {

// What the arrival checks ask of the daily postcard.
class PostcardHooks {
public:
    static constexpr const char* Name = "PostcardHooks";
    virtual ~PostcardHooks() = default;

    // Brings the postcard's mail when a new one is due.
    virtual void CheckForMail() = 0;
};

} // namespace game
