/*
 * Writes files below the content root, but only after the permission flag and the path check have
 * both passed. The flag starts out false, so a host must call Allow first.
 */
#include "engine/scene/ContentWriter.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Resources.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

namespace {

bool& WritesAllowed()
{
    static bool allowed = false;
    return allowed;
}

} // namespace

void ContentWriter::Allow(bool allowed) { WritesAllowed() = allowed; }

bool ContentWriter::Allowed() { return WritesAllowed(); }

bool ContentWriter::Write(std::string_view path, std::string_view bytes)
{
    const std::string named(path);
    if (!WritesAllowed()) {
        Log::Error("Content file '" + named + "' not written: the content folder is written only in developer runs");
        return false;
    }
    // Checked before the join below, because joining an absolute path with std::filesystem would
    // discard the content root.
    if (!Resources::IsContentPath(path)) {
        Log::Error("Content file '" + named + "' refused: paths are relative to the content folder, without '..'");
        return false;
    }
    const std::filesystem::path file = Resources::ContentRoot() / std::filesystem::path(path);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // When the folders can't be made the write is not tried, so the shared error code still
    // describes the step that failed.
    if (error || !FileSystem::WriteAllText(file, bytes, error)) {
        Log::Error("Content file '" + file.string() + "' could not be written: " + error.message());
        return false;
    }
    return true;
}

} // namespace engine
