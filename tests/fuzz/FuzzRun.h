#pragma once

#include "RuntimeSetUp.h"

#include "engine/base/Log.h"
#include "engine/scene/Resources.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

// One fuzz input's run: the tests' runtime set-up, a log captured and dropped (printing it would cost more
// than the reading), and a private content folder that the input is written into, so every reader is
// reached by resource path the way the game reaches it.
// Everything static is reset when the run ends, so no input sees what an earlier one left.
class FuzzRun {
public:
    FuzzRun(const uint8_t* data, size_t size)
        : bytes(reinterpret_cast<const char*>(data), size), setUp(Folder() / "data")
    {
        engine::Resources::SetContentRoot(Folder() / "content");
    }
    ~FuzzRun() { std::filesystem::remove_all(Folder()); }
    FuzzRun(const FuzzRun&) = delete;
    FuzzRun& operator=(const FuzzRun&) = delete;

    // The input as a content file; returns its resource path.
    std::string WriteContent(std::string_view file) const
    {
        Write(Folder() / "content" / file);
        return std::string(file);
    }
    // The input as a file of the data folder.
    void WriteData(std::string_view file) const { Write(setUp.dataFolder / file); }

    const std::string bytes;
    engine::Log::Capture log;
    RuntimeSetUp setUp;

private:
    static const std::filesystem::path& Folder()
    {
        static const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("globetrail-fuzz-" + std::to_string(::getpid()));
        return folder;
    }

    void Write(const std::filesystem::path& path) const
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    }
};
