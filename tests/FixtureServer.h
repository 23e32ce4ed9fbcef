#pragma once

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <cstdio>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tests {

// The local web server (tests/server/fixture_server.cpp) as a child process: 127.0.0.1 on a free port,
// serving a fixture folder, answering scripted paths and recording each request. Ended by its pid
// when the fixture goes; it also stops on its own when its input closes or after its time limit.
class FixtureServer {
public:
    explicit FixtureServer(const std::string& root = {}, int limitSeconds = 300)
    {
        std::signal(SIGPIPE, SIG_IGN);
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            throw std::runtime_error("no pipe for the fixture server");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::string program = ProgramPath();
        std::string limit = std::to_string(limitSeconds);
        std::vector<std::string> args {program, "--limit", limit};
        if (!root.empty()) {
            args.push_back("--root");
            args.push_back(root);
        }
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        if (spawned != 0)
            throw std::runtime_error("the fixture server did not start: " + program);
        input = fdopen(toChild[1], "w");
        output = fdopen(fromChild[0], "r");
        const std::string first = ReadLine();
        if (first.rfind("port ", 0) != 0)
            throw std::runtime_error("the fixture server gave no port: " + first);
        port = std::stoi(first.substr(5));
    }

    ~FixtureServer()
    {
        if (input)
            std::fclose(input);
        if (output)
            std::fclose(output);
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }

    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int Port() const { return port; }
    // "http://127.0.0.1:PORT" followed by path ("/feed.json").
    std::string Url(const std::string& path = "") const
    {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // The answers of path in order; the last one stays. {"status": 500, "times": 2} fails twice.
    void Script(const std::string& path, const nlohmann::json& answers)
    {
        EXPECT_EQ(Command("script " + path + " " + answers.dump()), "ok");
    }

    // Every request so far: method, path, headers, query, parts (name, filename, content_type, content), body.
    nlohmann::json Record() { return nlohmann::json::parse(Command("record")); }

    std::vector<nlohmann::json> RequestsTo(const std::string& path)
    {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& request : Record()) {
            if (request.value("path", "") == path)
                found.push_back(request);
        }
        return found;
    }

    void Clear() { EXPECT_EQ(Command("clear"), "ok"); }

private:
    // The build puts the server beside every test and benchmark program.
    static std::string ProgramPath()
    {
        std::error_code error;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
        return (self.parent_path() / "fixture_server").string();
    }

    std::string Command(const std::string& line)
    {
        std::fputs((line + "\n").c_str(), input);
        std::fflush(input);
        return ReadLine();
    }

    std::string ReadLine()
    {
        std::string line;
        for (int c = std::fgetc(output); c != EOF && c != '\n'; c = std::fgetc(output))
            line += static_cast<char>(c);
        return line;
    }

    pid_t pid = -1;
    FILE* input = nullptr;
    FILE* output = nullptr;
    int port = 0;
};

} // namespace tests
