#pragma once

#include "tools/dev/SoakReport.h"

#include "core/Menu.h"

#include "engine/base/Log.h"
#include "engine/scene/Component.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace game {

// The unattended run of --autoplay: it answers the screens the bot has no rule for as a player would,
// switches the bot on, checks the game every frame and after every save, and fails with an error
// naming what broke. It reports a line per 5 game minutes, and a summary and "soak.json" at the end.
class SoakRun : public engine::Component {
public:
    static constexpr double ReportEverySeconds = 300;
    static constexpr double StuckAfterSeconds = 120;
    static constexpr double NoProgressAfterSeconds = 300;

    // Set from the host's switches when the component begins; tests set them before.
    bool running = false;
    int speed = 1;

    const SoakReport& Report() const { return report; }
    // What broke first; empty while the run holds.
    const std::string& Failure() const { return failure; }
    // Ends the run: the report goes out once.
    void Finish();

protected:
    void OnBegin() override;
    void Tick() override;
    void OnAppQuit() override { Finish(); }
    void OnRemoved() override { Finish(); }

private:
    struct Progress {
        int answered = 0;
        int journeys = 0;
        int accepted = 0;
        int completed = 0;
        int level = 0;
        int regions = 0;
        auto operator<=>(const Progress&) const = default;
    };

    void AnswerScreen();
    void SwitchBotOn();
    void Count();
    void Check();
    void WatchLog();
    void WatchSave();
    // The profile's save file; the path is made again only when the profile changes, since the frame asks.
    const std::filesystem::path& SavePath();
    std::filesystem::file_time_type SaveTime();
    void Fail(const std::string& what);
    Progress ProgressNow() const;
    bool InPlay() const;

    SoakReport report;
    std::string failure;
    bool botOn = false;
    bool finished = false;
    Menu::State state = Menu::State::Off;
    double stateSince = 0;
    double answerAt = 0;
    double lastProgressAt = 0;
    double nextReportAt = ReportEverySeconds;
    size_t objectLimit = 0;
    Progress progress;
    bool wasAnswered = false;
    bool wasTravelling = false;
    int kmAtDeparture = 0;
    int baseCompleted = 0;
    int baseChains = 0;
    int baseRegions = 0;
    std::vector<const void*> seenMissions;
    std::filesystem::file_time_type lastSave {};
    std::filesystem::path savePath;
    int savePathProfile = -1;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastFrame;

    std::mutex linesLock;
    std::vector<engine::Log::Capture::Line> lines;
    std::unique_ptr<engine::Log::Watch> watch;
};

} // namespace game
