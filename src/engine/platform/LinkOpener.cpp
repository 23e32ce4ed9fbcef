#include "engine/platform/LinkOpener.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace engine {

namespace {

constexpr std::string_view DefaultLauncher = "xdg-open";

struct State {
    bool recording = false;
    std::vector<std::string> recorded;
    std::string launcher {DefaultLauncher};
    std::vector<pid_t> running;
};

State& S()
{
    static State state;
    return state;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return a == std::tolower(b); });
}

} // namespace

bool LinkOpener::IsAllowed(std::string_view address)
{
    const bool web = StartsWithNoCase(address, "https://") || StartsWithNoCase(address, "http://");
    const bool printable = std::none_of(address.begin(), address.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    return web && printable && address.find("://") + 3 < address.size();
}

std::vector<std::string> LinkOpener::Command(std::string_view address)
{
    return {S().launcher, std::string(address)};
}

int LinkOpener::Launch(std::string_view address)
{
    ReapFinished();
    std::vector<std::string> command = Command(address);
    std::vector<char*> argv;
    for (std::string& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (failed != 0) {
        Log::Warning("Could not start " + command[0] + " to open a link: " + std::strerror(failed));
        return -1;
    }
    S().running.push_back(pid);
    return pid;
}

bool LinkOpener::Open(std::string_view address)
{
    if (address.empty()) {
        Log::Warning("No address to open");
        return false;
    }
    if (!IsAllowed(address)) {
        Log::Warning("Refused to open '" + std::string(address) + "': only http and https addresses open");
        return false;
    }
    if (S().recording) {
        Log::Message("Opening link " + std::string(address));
        S().recorded.emplace_back(address);
        return true;
    }
    return Launch(address) >= 0;
}

// The launcher returns at once; its exit is collected later so that no finished process lingers.
void LinkOpener::ReapFinished()
{
    auto& running = S().running;
    running.erase(std::remove_if(running.begin(), running.end(),
                      [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
        running.end());
}

void LinkOpener::Record() { S().recording = true; }

const std::vector<std::string>& LinkOpener::Recorded() { return S().recorded; }

void LinkOpener::SetLauncher(std::string program) { S().launcher = std::move(program); }

void LinkOpener::Reset()
{
    ReapFinished();
    S().recording = false;
    S().recorded.clear();
    S().launcher = std::string(DefaultLauncher);
}

} // namespace engine
