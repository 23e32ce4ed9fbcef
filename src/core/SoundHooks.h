#pragma once

#include <string_view>

namespace engine {
class SoundSource;
}

namespace game {

// What the game core plays through the sound manager of the globe view.
class SoundHooks {
public:
    static constexpr const char* Name = "SoundHooks";
    virtual ~SoundHooks() = default;

    // Plays the named sound after its default delay; null when no such sound is registered.
    virtual engine::SoundSource* PlaySound(std::string_view name) = 0;
    // Plays the named sound after the given delay in seconds.
    virtual engine::SoundSource* PlaySoundDelayed(std::string_view name, float delay) = 0;
    virtual void StartFadeIn(std::string_view name, float seconds) = 0;
    virtual void StartFadeOut(std::string_view name, float seconds) = 0;
    // Moves the mixer to the named snapshot, in game time.
    virtual void TransitionTo(std::string_view snapshot, float seconds) = 0;
    // An exposed mixer parameter such as "volumeMusic", in decibels.
    virtual void SetGroupVolume(std::string_view parameter, float db) = 0;
};

} // namespace game
