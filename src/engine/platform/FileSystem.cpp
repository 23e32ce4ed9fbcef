#include "engine/platform/FileSystem.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Saves may be written from a background task while the main thread reads the folder.
std::mutex folderMutex;
std::optional<FileSystem::Path> chosenFolder;
std::optional<size_t> faultAfter;
std::optional<FileSystem::Path> unreadable;

bool IsMadeUnreadable(const FileSystem::Path& path)
{
    const std::lock_guard lock(folderMutex);
    return unreadable == path;
}

FileSystem::Path DefaultDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg)
        return FileSystem::Path(xdg) / "globetrail";
    const char* home = std::getenv("HOME");
    return FileSystem::Path(home && *home ? home : ".") / ".local" / "share" / "globetrail";
}

std::string Describe(const FileSystem::Path& path, std::string_view what)
{
    return std::string(what) + " '" + path.string() + "': " + std::strerror(errno);
}

// The file descriptor closes with the object, so every early return leaves nothing open.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd; }
    bool Close()
    {
        const int result = ::close(fd);
        fd = -1;
        return result == 0;
    }

private:
    int fd;
};

bool WriteFully(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool SyncFile(const FileSystem::Path& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return file.Get() >= 0 && ::fsync(file.Get()) == 0 && file.Close();
}

// Makes the rename itself durable; a folder that cannot be synced does not fail the write.
void SyncFolder(const FileSystem::Path& folder)
{
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

std::error_code LastError() { return {errno, std::generic_category()}; }

void RemoveQuietly(const FileSystem::Path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// Temporaries of writes that died ("<name>.tmp-<pid>") would otherwise pile up beside the target.
void RemoveStaleTemporaries(const FileSystem::Path& target, const FileSystem::Path& current)
{
    const std::string prefix = target.filename().string() + ".tmp-";
    const FileSystem::Path folder = target.parent_path().empty() ? FileSystem::Path(".") : target.parent_path();
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::string_view pid = std::string_view(name).substr(std::min(prefix.size(), name.size()));
        const bool temporary = name.starts_with(prefix) && !pid.empty() &&
            std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (temporary && entry->path() != current)
            RemoveQuietly(entry->path());
    }
}

} // namespace

FileSystem::Path FileSystem::DataFolder()
{
    Path folder;
    {
        const std::lock_guard lock(folderMutex);
        folder = chosenFolder.value_or(DefaultDataFolder());
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Every file name of the folder asks again; one line per folder says it all.
    static std::optional<Path> warned;
    if (error && warned != folder) {
        Log::Warning("Cannot create the data folder '" + folder.string() + "': " + error.message());
        warned = folder;
    }
    return folder;
}

void FileSystem::SetDataFolder(const Path& folder)
{
    const std::lock_guard lock(folderMutex);
    chosenFolder = folder;
}

FileSystem::Path FileSystem::DataPath(std::string_view fileName) { return DataFolder() / fileName; }

std::optional<std::string> FileSystem::ReadAllText(const Path& path)
{
    auto text = ReadAllBytes(path);
    if (text)
        DropByteOrderMark(*text);
    return text;
}

void FileSystem::DropByteOrderMark(std::string& text)
{
    if (text.starts_with(ByteOrderMark))
        text.erase(0, ByteOrderMark.size());
}

// POSIX calls rather than a stream: a stream's buffer throws on some read errors (a directory, for
// one), and nothing here may throw into the game.
std::optional<std::string> FileSystem::ReadAllBytes(const Path& path)
{
    FileDescriptor file(IsMadeUnreadable(path) ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (IsMadeUnreadable(path))
            errno = EACCES;
        if (errno != ENOENT)
            Log::Warning(Describe(path, "Cannot read"));
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        Log::Warning(Describe(path, "Cannot read"));
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        Log::Warning("Cannot read '" + path.string() + "': not a regular file");
        return std::nullopt;
    }
    std::string bytes;
    std::array<char, 64 * 1024> chunk {};
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Log::Warning(Describe(path, "Cannot read"));
            return std::nullopt;
        }
        if (got == 0)
            return bytes;
        bytes.append(chunk.data(), static_cast<size_t>(got));
    }
}

bool FileSystem::WriteAllText(const Path& path, std::string_view text)
{
    std::error_code error;
    if (WriteAllText(path, text, error))
        return true;
    if (error)
        Log::Warning("Cannot write '" + path.string() + "': " + error.message());
    return false;
}

bool FileSystem::WriteAllText(const Path& path, std::string_view text, std::error_code& error)
{
    error.clear();
    const Path temporary = TemporaryFor(path);
    size_t limit = text.size();
    const bool crash = ConsumeFault(limit);
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
        error = LastError();
        return false;
    }
    if (!WriteFully(file.Get(), text.substr(0, limit)) || crash) {
        if (!crash)
            error = LastError();
        RemoveQuietly(temporary);
        return false;
    }
    if (!file.Close()) {
        error = LastError();
        RemoveQuietly(temporary);
        return false;
    }
    return Commit(temporary, path, error);
}

bool FileSystem::Exists(const Path& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool FileSystem::Delete(const Path& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) {
        Log::Warning("Cannot delete '" + path.string() + "': " + error.message());
        return false;
    }
    return true;
}

bool FileSystem::Move(const Path& from, const Path& to)
{
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error == std::errc::cross_device_link) {
        error.clear();
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
        if (!error)
            std::filesystem::remove(from, error);
    }
    if (error) {
        Log::Warning("Cannot move '" + from.string() + "' to '" + to.string() + "': " + error.message());
        return false;
    }
    return true;
}

void FileSystem::FailNextWriteAfter(size_t bytes)
{
    const std::lock_guard lock(folderMutex);
    faultAfter = bytes;
}

void FileSystem::FailReadsOf(const Path& path)
{
    const std::lock_guard lock(folderMutex);
    unreadable = path;
}

void FileSystem::Reset()
{
    const std::lock_guard lock(folderMutex);
    chosenFolder.reset();
    faultAfter.reset();
    unreadable.reset();
}

bool FileSystem::Commit(const Path& temporary, const Path& target, std::error_code& error)
{
    if (!SyncFile(temporary) || ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = LastError();
        RemoveQuietly(temporary);
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

FileSystem::Path FileSystem::TemporaryFor(const Path& target)
{
    Path temporary = target;
    temporary += ".tmp-" + std::to_string(::getpid());
    RemoveStaleTemporaries(target, temporary);
    return temporary;
}

bool FileSystem::ConsumeFault(size_t& limit)
{
    const std::lock_guard lock(folderMutex);
    if (!faultAfter)
        return false;
    limit = std::min(limit, *faultAfter);
    faultAfter.reset();
    return true;
}

} // namespace engine
