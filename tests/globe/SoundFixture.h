#pragma once

#include "TestRuntime.h"

#include "core/AppState.h"
#include "core/CoreHooks.h"
#include "globe/GlobeComponents.h"
#include "globe/Sound.h"
#include "globe/SoundManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/SceneObject.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A sound manager built from a template in a private content folder: one source per clip below it
// (each gets its Sound at registration), a mixer with two snapshots, and a listener in the scene.
class SoundFixture : public TestRuntime {
protected:
    struct Clip {
        std::string name;
        float seconds = 5;
        bool loop = false;
        float volume = 1;
        bool onDisk = true;
    };

    static constexpr int ClipRate = 8000;

    SoundFixture()
    {
        game::RegisterGlobeComponents();
        content = dataFolder / "content";
        std::filesystem::create_directories(content / "sounds");
        std::filesystem::create_directories(content / "audio");
        engine::Resources::SetContentRoot(content);
        std::ofstream(content / "audio" / "Mixer.json") << R"({
            "groups": [ { "name": "Music" }, { "name": "FX" } ],
            "exposed": { "volumeMusic": "Music", "volumeFX": "FX" },
            "snapshots": [ { "name": "FrontPage" }, { "name": "Panel", "volumes": { "Music": -20 } } ] })";
        engine::SceneObject::Create("Listener").AddComponent<engine::AudioListener>();
    }

    ~SoundFixture() override
    {
        game::SoundManager::Reset();
        game::CoreHooks::Reset();
        game::AppState::Reset();
    }

    // The manager's object; extra components go on it after the sound manager.
    engine::SceneObject& MakeManager(const std::vector<Clip>& clips, const nlohmann::json& extraComponents = nlohmann::json::array())
    {
        nlohmann::json children = nlohmann::json::array();
        for (const Clip& clip : clips) {
            if (clip.onDisk)
                WriteClip(clip);
            children.push_back({{"name", clip.name},
                {"components", {{{"type", "SoundSource"}, {"clip", "sounds/" + clip.name}, {"loop", clip.loop},
                    {"volume", clip.volume}, {"mixer", "audio/Mixer"}, {"group", "FX"}}}}});
        }
        nlohmann::json components = {{{"type", "SoundManager"}, {"mixer", "audio/Mixer"}}};
        for (const auto& extra : extraComponents)
            components.push_back(extra);
        const nlohmann::json document = {{"object", {{"name", "SoundManager"}, {"components", components}, {"children", children}}}};
        std::ofstream(content / "Manager.json") << document.dump();
        return *engine::Resources::Instantiate("Manager");
    }

    static game::Sound& SoundOf(const std::string& name) { return *game::SoundManager::Find(name); }
    static engine::SoundSource& Source(const std::string& name) { return *SoundOf(name).audioSrc; }
    static bool Shown(const std::string& name) { return SoundOf(name).Object().ActiveSelf(); }

    std::filesystem::path content;

private:
    void WriteClip(const Clip& clip) const
    {
        const auto frames = uint32_t(clip.seconds * ClipRate);
        std::string data(frames * 2, '\x10');
        std::string body = "WAVEfmt ";
        Put(body, 16, 4);
        Put(body, 1, 2); // PCM
        Put(body, 1, 2); // mono
        Put(body, ClipRate, 4);
        Put(body, ClipRate * 2, 4);
        Put(body, 2, 2);
        Put(body, 16, 2);
        body += "data";
        Put(body, uint32_t(data.size()), 4);
        body += data;
        std::string file = "RIFF";
        Put(file, uint32_t(body.size()), 4);
        std::ofstream(content / "sounds" / (clip.name + ".wav"), std::ios::binary) << file << body;
    }

    static void Put(std::string& out, uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
    }
};
