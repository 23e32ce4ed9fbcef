#include "globe/SoundManagerHooks.h"

#include "globe/SoundManager.h"

namespace game {

engine::SoundSource* SoundManagerHooks::PlaySound(std::string_view name) { return SoundManager::PlaySound(name); }

engine::SoundSource* SoundManagerHooks::PlaySoundDelayed(std::string_view name, float delay)
{
    return SoundManager::PlaySoundDelayed(name, delay);
}

void SoundManagerHooks::StartFadeIn(std::string_view name, float seconds) { SoundManager::StartFadeIn(name, seconds); }

void SoundManagerHooks::StartFadeOut(std::string_view name, float seconds) { SoundManager::StartFadeOut(name, seconds); }

void SoundManagerHooks::TransitionTo(std::string_view snapshot, float seconds)
{
    SoundManager::TransitionTo(snapshot, seconds, false);
}

void SoundManagerHooks::SetGroupVolume(std::string_view parameter, float db)
{
    SoundManager::SetGroupVolume(parameter, db);
}

} // namespace game
