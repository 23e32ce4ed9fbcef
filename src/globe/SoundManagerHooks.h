#pragma once

#include "core/SoundHooks.h"

namespace game {

// The game core's sound calls, answered by the sound manager.
class SoundManagerHooks final : public SoundHooks {
public:
    engine::SoundSource* PlaySound(std::string_view name) override;
    engine::SoundSource* PlaySoundDelayed(std::string_view name, float delay) override;
    void StartFadeIn(std::string_view name, float seconds) override;
    void StartFadeOut(std::string_view name, float seconds) override;
    void TransitionTo(std::string_view snapshot, float seconds) override;
    void SetGroupVolume(std::string_view parameter, float db) override;
};

} // namespace game
