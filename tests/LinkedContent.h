#pragma once

#include <filesystem>

// Links every entry of from into to, except the one named (none when empty); when that is a folder, it
// is made real, for a changed copy of one of its files.
inline void LinkAllBut(const std::filesystem::path& from, const std::filesystem::path& to, const std::filesystem::path& except)
{
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().filename() != except || except.empty())
            fs::create_symlink(entry.path(), to / entry.path().filename());
    if (!except.empty() && fs::is_directory(from / except))
        fs::create_directories(to / except);
}
