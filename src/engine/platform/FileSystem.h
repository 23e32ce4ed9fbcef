#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// Files in the player's data folder and anywhere else by path. Writes are atomic: the bytes go to a
// temporary file in the same folder, are flushed, then renamed over the target, so a crash mid-write
// leaves the old file whole.
class FileSystem {
public:
    using Path = std::filesystem::path;

    // Defaults to $XDG_DATA_HOME/globetrail (or ~/.local/share/globetrail); created on first use.
    static Path DataFolder();
    static void SetDataFolder(const Path& folder);
    static Path DataPath(std::string_view fileName);

    // Whole file as UTF-8; a leading byte-order mark is dropped. A read error reads as no file: an
    // empty optional, with a warning naming the path unless the file is simply missing. Never throws.
    static std::optional<std::string> ReadAllText(const Path& path);
    static std::optional<std::string> ReadAllBytes(const Path& path);
    // Drops a leading UTF-8 byte-order mark, if there is one.
    static void DropByteOrderMark(std::string& text);
    // Writes without byte-order mark. False (and a logged warning) when the file could not be written.
    static bool WriteAllText(const Path& path, std::string_view text);
    // The same without the warning: error tells why it failed (empty after a simulated crash).
    static bool WriteAllText(const Path& path, std::string_view text, std::error_code& error);
    static bool Exists(const Path& path);
    static bool Delete(const Path& path);
    static bool Move(const Path& from, const Path& to);

    // Test hook: the next atomic write stops after this many bytes, as if the process died.
    static void FailNextWriteAfter(size_t bytes);
    // Test hook: reading the file at path fails as without read permission, until Reset.
    static void FailReadsOf(const Path& path);
    static void Reset();

private:
    friend class TextFileWriter;
    static bool Commit(const Path& temporary, const Path& target, std::error_code& error);
    // Also removes the target's temporaries left by earlier runs that died mid-write.
    static Path TemporaryFor(const Path& target);
    static bool ConsumeFault(size_t& limit);
};

} // namespace engine
