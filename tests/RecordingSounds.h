#pragma once

#include "core/SoundHooks.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The sound face as tests see it: every sound asked for, in order, and the last volume of each group.
class RecordingSounds final : public game::SoundHooks {
public:
    engine::SoundSource* PlaySound(std::string_view name) override
    {
        played.emplace_back(name);
        return nullptr;
    }
    engine::SoundSource* PlaySoundDelayed(std::string_view name, float) override { return PlaySound(name); }
    void StartFadeIn(std::string_view, float) override {}
    void StartFadeOut(std::string_view, float) override {}
    void TransitionTo(std::string_view, float) override {}
    void SetGroupVolume(std::string_view parameter, float db) override { volumes[std::string(parameter)] = db; }

    int Count(std::string_view name) const
    {
        int n = 0;
        for (const auto& sound : played)
            n += sound == name;
        return n;
    }

    std::vector<std::string> played;
    std::map<std::string, float> volumes;
};
