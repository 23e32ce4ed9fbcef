/*
 * Puts the engine's process-wide state into a known start, builds a runtime on top of it and
 * undoes both when the object goes. The constructor fixes the clocks and points the file system at
 * an empty folder before it makes the runtime and installs the engine systems. Since that state is
 * static, two of these objects alive at once would disturb each other.
 */
#pragma once

#include "engine/EngineSystems.h"
#include "engine/base/DateTime.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Worker.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Template.h"

#include <filesystem>
#include <memory>

// A runtime with a fixed clock, the engine's content types and a private data folder; everything
// static is reset when it goes. The tests' fixture and the fuzz targets share it.
class RuntimeSetUp {
public:
    static constexpr float FrameStep = 1.0f / 60.0f;

    explicit RuntimeSetUp(std::filesystem::path folder) : dataFolder(std::move(folder))
    {
        engine::Time::Reset();
        engine::WallClock::SetFixed(engine::DateTime::FromParts(2026, 3, 14, 9, 30, 0));
        // Leftovers under the same folder name go first, so saved data from an earlier run can't
        // reach this one.
        std::filesystem::remove_all(dataFolder);
        std::filesystem::create_directories(dataFolder);
        engine::FileSystem::SetDataFolder(dataFolder);
        runtime = std::make_unique<engine::Runtime>();
        engine::EngineSystems::Install();
        engine::LinkOpener::Record();
    }

    ~RuntimeSetUp()
    {
        // The runtime goes before the statics, so whatever its teardown still looks up is in
        // place; the folder goes last, once the file system has let go of it.
        runtime.reset();
        engine::EngineSystems::Reset();
        engine::ComponentRegistry::Reset();
        engine::Template::Reset();
        engine::Resources::Reset();
        engine::Layers::Reset();
        engine::Device::Reset();
        engine::LinkOpener::Reset();
        engine::Worker::Reset();
        engine::Random::Reset();
        engine::Localization::Reset();
        engine::FileSystem::Reset();
        engine::WallClock::Reset();
        engine::Time::Reset();
        std::filesystem::remove_all(dataFolder);
    }

    // A second owner would reset the statics and delete the folder twice. Declaring these also
    // leaves the class without a move.
    RuntimeSetUp(const RuntimeSetUp&) = delete;
    RuntimeSetUp& operator=(const RuntimeSetUp&) = delete;

    void Step(int frames = 1, float seconds = FrameStep)
    {
        for (int i = 0; i < frames; ++i)
            runtime->Step(seconds);
    }

    engine::Runtime& Runtime() { return *runtime; }

    std::filesystem::path dataFolder;
    std::unique_ptr<engine::Runtime> runtime;
};
