#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Message, Warning, Error };

// The engine's log: stderr plus an optional log file, and a capture hook for tests.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Message(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static void OpenFile(const std::string& path);
    static void CloseFile();
    static void SetQuiet(bool quiet);
    static int ErrorCount();
    static void Reset();

    // Adds a sink for as long as the returned token lives.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        struct Line {
            LogLevel level;
            std::string text;
        };
        const std::vector<Line>& Lines() const { return lines; }
        bool Contains(std::string_view fragment) const;
        bool Contains(LogLevel level, std::string_view fragment) const;
        int Count(LogLevel level) const;
        void Clear() { lines.clear(); }

    private:
        friend class Log;
        std::vector<Line> lines;
        Capture* previous;
    };

    // Shows every line to sink as it is written, for as long as the token lives; the line still goes to
    // stderr, the file or a capture. The sink runs under the log's lock, so it must not log.
    class Watch {
    public:
        explicit Watch(Sink sink);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        friend class Log;
        Sink sink;
        Watch* previous;
    };

private:
    static void Deliver(LogLevel level, std::string_view text);
    friend class Capture;
    friend class Watch;
};

} // namespace engine
