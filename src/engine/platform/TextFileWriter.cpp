#include "engine/platform/TextFileWriter.h"

#include "engine/base/Log.h"

#include <system_error>

namespace engine {

TextFileWriter::TextFileWriter(const FileSystem::Path& path)
    : target(path), temporary(FileSystem::TemporaryFor(path))
{
    stream.open(temporary, std::ios::binary | std::ios::trunc);
    if (!stream.is_open())
        Log::Warning("Cannot write '" + target.string() + "'");
}

// A writer dropped without Close leaves the old file in place, as a crash would.
TextFileWriter::~TextFileWriter()
{
    if (closed || !stream.is_open())
        return;
    stream.close();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
}

void TextFileWriter::WriteLine(std::string_view line)
{
    Write(line);
    stream.put('\n');
}

void TextFileWriter::Write(std::string_view text)
{
    if (stream.is_open())
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool TextFileWriter::Close()
{
    if (closed || !stream.is_open())
        return false;
    closed = true;
    stream.close();
    std::error_code ignored;
    size_t limit = 0;
    if (FileSystem::ConsumeFault(limit)) {
        // Simulated crash before the rename: the target is never touched.
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    if (stream.fail()) {
        Log::Warning("Cannot write '" + target.string() + "'");
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code error;
    if (FileSystem::Commit(temporary, target, error))
        return true;
    Log::Warning("Cannot write '" + target.string() + "': " + error.message());
    return false;
}

} // namespace engine
