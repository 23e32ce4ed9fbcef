#include "engine/base/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {

namespace {

std::mutex logMutex;
std::ofstream logFile;
bool quiet = false;
int errorCount = 0;
Log::Capture* capture = nullptr;
Log::Watch* watch = nullptr;

const char* LevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Message: return "message";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

} // namespace

void Log::Message(std::string_view text) { Write(LogLevel::Message, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text)
{
    const std::lock_guard lock(logMutex);
    Deliver(level, text);
}

void Log::Deliver(LogLevel level, std::string_view text)
{
    if (level == LogLevel::Error)
        ++errorCount;
    for (const Watch* w = watch; w; w = w->previous)
        w->sink(level, text);
    if (capture) {
        capture->lines.push_back({level, std::string(text)});
        return;
    }
    if (!quiet || level != LogLevel::Message)
        std::cerr << '[' << LevelName(level) << "] " << text << '\n';
    if (logFile.is_open()) {
        logFile << '[' << LevelName(level) << "] " << text << '\n';
        logFile.flush();
    }
}

void Log::OpenFile(const std::string& path)
{
    const std::lock_guard lock(logMutex);
    logFile.close();
    logFile.open(path, std::ios::out | std::ios::trunc);
}

void Log::CloseFile()
{
    const std::lock_guard lock(logMutex);
    logFile.close();
}

void Log::SetQuiet(bool q) { quiet = q; }

int Log::ErrorCount() { return errorCount; }

void Log::Reset()
{
    const std::lock_guard lock(logMutex);
    errorCount = 0;
    quiet = false;
}

Log::Capture::Capture()
{
    const std::lock_guard lock(logMutex);
    previous = capture;
    capture = this;
}

Log::Capture::~Capture()
{
    const std::lock_guard lock(logMutex);
    capture = previous;
}

Log::Watch::Watch(Sink sink) : sink(std::move(sink))
{
    const std::lock_guard lock(logMutex);
    previous = watch;
    watch = this;
}

// Tokens end in reverse order of making, as the captures do.
Log::Watch::~Watch()
{
    const std::lock_guard lock(logMutex);
    watch = previous;
}

bool Log::Capture::Contains(std::string_view fragment) const
{
    for (const auto& line : lines)
        if (line.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

bool Log::Capture::Contains(LogLevel level, std::string_view fragment) const
{
    for (const auto& line : lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

int Log::Capture::Count(LogLevel level) const
{
    int n = 0;
    for (const auto& line : lines)
        n += line.level == level ? 1 : 0;
    return n;
}

} // namespace engine
