#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens web addresses in the system's browser. Only http and https addresses go out, each handed to the
// launcher (xdg-open) as one argument of a spawned process, never through a shell. Tests and headless
// runs record the addresses instead.
class LinkOpener {
public:
    // False, with a warning, for an empty or refused address or a launcher that could not start.
    static bool Open(std::string_view address);
    // An http or https address without control characters.
    static bool IsAllowed(std::string_view address);
    // The launcher's process for an allowed address: its id, or -1 (with a warning) when it could not
    // start. Open uses it unless a handler is set.
    static int Launch(std::string_view address);
    // The program and arguments Launch starts.
    static std::vector<std::string> Command(std::string_view address);

    // From now on allowed addresses are kept in Recorded() in place of starting the launcher.
    static void Record();
    static const std::vector<std::string>& Recorded();
    static void SetLauncher(std::string program);
    static void Reset();

private:
    static void ReapFinished();
};

} // namespace engine
