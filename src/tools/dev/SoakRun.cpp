/*
 * Plays through the game's screens unattended and ends the run at the first broken check. OnBegin
 * starts the clocks and a log watch; from then on a tick judges the log lines caught since the
 * last one, taps the screen, updates the counts, looks for a new save and runs the checks. The
 * first arrival on the travel board switches the bot on and takes the baselines that the counts of
 * missions, chains and regions are measured from. Every failure goes through Fail, which keeps the
 * first fault, and Finish, which sends the report out once.
 */
#include "tools/dev/SoakRun.h"

#include "tools/dev/DeveloperTools.h"
#include "tools/dev/Page_Debug.h"
#include "tools/dev/SoakChecks.h"

#include "services/Page_RateTheGame.h"

#include "progression/Page_LanguageDisclaimer.h"
#include "progression/Page_Profile.h"
#include "progression/Page_Tutorial.h"

#include "missions/Mission.h"
#include "missions/MissionController.h"
#include "missions/SuperMission.h"

#include "quiz/Page_Question.h"

#include "world/Region.h"
#include "world/RegionController.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Page_FrontPage.h"
#include "core/Page_Migrate.h"

#include "engine/base/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

#include <algorithm>
#include <iostream>

namespace game {

namespace {

// The states whose screens the bot answers itself; the run answers the others it knows.
bool HasBotRule(Menu::State state)
{
    using S = Menu::State;
    // Check exempts these states from the limit on how long a screen may hold; once the bot is on,
    // the no-progress limit still covers them.
    return state == S::LevelUp || state == S::RoundComplete || state == S::Question || state == S::QuestApproach
        || state == S::NPCQuestion || state == S::CutScene || state == S::Overview_Travel;
}

bool NamesContentFile(const std::string& text)
{
    // WatchLog fails the run on a warning that matches here, where another warning is just
    // counted.
    return text.find(".json") != text.npos || text.find(".csv") != text.npos || text.find("content/") != text.npos;
}

int CountCompleted()
{
    return int(std::ranges::count_if(MissionController::missions, [](const auto& m) { return m->completed; }));
}

int CountChainsDone()
{
    return int(std::ranges::count_if(SuperMission::superMissions, [](const auto& c) { return c->IsCompleted(); }));
}

int CountOpenRegions()
{
    // Null entries in the list are passed over.
    return int(std::ranges::count_if(RegionController::regions, [](const Region* r) { return r && r->unlocked; }));
}

// Lets the log watch tell the run's own errors from the game's and skip them.
constexpr std::string_view OwnPrefix = "Soak failed: ";

} // namespace

void SoakRun::OnBegin()
{
    // The switch can turn the run on but not off, so a caller that set running and speed
    // beforehand keeps both when autoplay is not asked for.
    if (DeveloperTools::Current().autoplay) {
        running = true;
        speed = DeveloperTools::Current().speed;
    }
    if (!running)
        return;
    started = lastFrame = std::chrono::steady_clock::now();
    // A save left by an earlier run is no save of this one.
    lastSave = SaveTime();
    // The callback just stores the line under the lock. Judging waits for WatchLog in the next
    // tick, so the run is not ended from inside a log call.
    watch = std::make_unique<engine::Log::Watch>([this](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Message || text.starts_with(OwnPrefix))
            return;
        const std::lock_guard guard(linesLock);
        lines.push_back({level, std::string(text)});
    });
}

void SoakRun::Tick()
{
    if (!running || finished)
        return;
    // Frame times use the steady clock, not the game's time, so the game's speed does not scale
    // them.
    const auto now = std::chrono::steady_clock::now();
    report.worstFrameSeconds = std::max(report.worstFrameSeconds, std::chrono::duration<double>(now - lastFrame).count());
    lastFrame = now;
    ++report.frames;
    // A step that fails does not stop the steps after it in this tick; Fail ignores what they
    // find.
    WatchLog();
    // A new state restarts the stuck clock and gives the screen a second before its first tap.
    if (Menu::GetState() != state) {
        state = Menu::GetState();
        stateSince = engine::Time::time;
        answerAt = engine::Time::time + 1;
    }
    AnswerScreen();
    Count();
    WatchSave();
    Check();
    if (engine::Time::time >= nextReportAt && !finished) {
        // Moves on by a fixed step, so a late report does not shift the next: one sent at 301
        // seconds is still followed by one due at 600.
        nextReportAt += ReportEverySeconds;
        // The first report sets the limit for the whole run: 4000 objects then make it 8000. Until
        // that report it is 0, which Check takes as no limit.
        if (objectLimit == 0)
            objectLimit = 2 * engine::Runtime::Get().ObjectCount();
        std::cout << report.Line(engine::Time::time) << std::endl;
    }
}

// A player's second on each screen before the tap.
void SoakRun::AnswerScreen()
{
    if (engine::Time::time < answerAt)
        return;
    // Set before the tap, so a screen that stays, or whose page or button is not there yet, is
    // tried again a second later.
    answerAt = engine::Time::time + 1;
    switch (state) {
    case Menu::State::FrontPage:
        if (engine::SceneObject* start = Page_FrontPage::pivotStartButton.Get())
            if (auto* button = start->GetComponent<engine::Button>())
                button->Click();
        break;
    case Menu::State::Profile:
        if (Page_Profile* profile = Page_Profile::instance) {
            profile->OnSlot1();
            profile->OnRandomize();
            profile->OnOK();
        }
        break;
    case Menu::State::Tutorial:
        if (Page_Tutorial* tutorial = Page_Tutorial::instance)
            tutorial->OnSkip();
        break;
    case Menu::State::Migrate:
        if (Page_Migrate* migrate = Page_Migrate::instance)
            migrate->OnOK();
        break;
    case Menu::State::LanguageDisclaimer:
        if (Page_LanguageDisclaimer* disclaimer = Page_LanguageDisclaimer::instance)
            disclaimer->OnOK();
        break;
    case Menu::State::RateTheGame:
        if (Page_RateTheGame* prompt = Page_RateTheGame::instance)
            prompt->OnExit();
        break;
    case Menu::State::Overview_Travel:
        SwitchBotOn();
        break;
    // States the bot handles need no tap from here. An unknown state gets none either, and runs
    // into the stuck limit in Check.
    default:
        break;
    }
}

void SoakRun::SwitchBotOn()
{
    // The travel board comes up again and again; a second pass would reset the baselines and lose
    // what was counted so far.
    if (botOn)
        return;
    Page_Debug* panel = Page_Debug::instance;
    if (!panel)
        return Fail("the cheat panel is missing, so the bot cannot be switched on");
    botOn = true;
    // As a developer would: the panel's toggles.
    panel->OnToggle("Toggle_Autoplay", true);
    if (speed == 5)
        panel->OnToggle("Toggle_SpeedX5", true);
    report.start = SoakReport::GameStateNow();
    progress = ProgressNow();
    lastProgressAt = engine::Time::time;
    // What the profile had already done is taken off later: 12 missions completed here and 15 now
    // count as 3.
    baseCompleted = CountCompleted();
    baseChains = CountChainsDone();
    baseRegions = CountOpenRegions();
}

bool SoakRun::InPlay() const { return botOn; }

void SoakRun::Count()
{
    // Counted on the frame where the answer appears, so a question that stays answered for many
    // frames adds one right answer, along with its wrong tries.
    const bool answered = Menu::IsState(Menu::State::Question) && Page_Question::answered;
    if (answered && !wasAnswered) {
        ++report.questionsRight;
        report.questionsWrong += Page_Question::numWrongAnswers;
    }
    wasAnswered = answered;
    // A journey is counted on the first frame outside the travel state. Leaving at 1200 km and
    // arriving at 1500 adds 300.
    const bool travelling = state == Menu::State::Travel;
    if (travelling && !wasTravelling)
        kmAtDeparture = GameState::currentPlayerKM;
    if (!travelling && wasTravelling) {
        ++report.journeys;
        report.kilometres += GameState::currentPlayerKM - kmAtDeparture;
    }
    wasTravelling = travelling;
    if (!InPlay())
        return;
    // Missions are told apart by address. The list starts empty, so those already active when the
    // bot is switched on count as accepted too.
    for (const Mission* mission : GameState::activeMissions)
        if (std::ranges::find(seenMissions, mission) == seenMissions.end()) {
            seenMissions.push_back(mission);
            ++report.missionsAccepted;
        }
    report.missionsCompleted = CountCompleted() - baseCompleted;
    report.chainsEnded = CountChainsDone() - baseChains;
    report.regionsUnlocked = CountOpenRegions() - baseRegions;
    report.SampleCounters();
}

SoakRun::Progress SoakRun::ProgressNow() const
{
    // Check compares these values as a whole, so a change in one of them is enough to count as
    // progress.
    return {report.questionsRight, report.journeys, report.missionsAccepted, report.missionsCompleted, GameState::level,
        report.regionsUnlocked};
}

void SoakRun::Check()
{
    // Tested before the bot is on as well, so the opening screens are covered: a screen entered at
    // 40 seconds fails once the time passes 160.
    if (!HasBotRule(state) && engine::Time::time - stateSince > StuckAfterSeconds)
        return Fail("the screen of state " + std::to_string(int(state)) + " held for 2 game minutes");
    if (!InPlay())
        return;
    // The three checks run before the loop starts; when several are broken, the first in this
    // order is the one reported.
    for (const std::string& broken : {SoakChecks::Counters(), SoakChecks::World(), SoakChecks::TimeScale(float(speed))})
        if (!broken.empty())
            return Fail(broken);
    if (const Progress now = ProgressNow(); now != progress) {
        progress = now;
        lastProgressAt = engine::Time::time;
    } else if (engine::Time::time - lastProgressAt > NoProgressAfterSeconds) {
        return Fail("no progress for 5 game minutes, in state " + std::to_string(int(state)));
    }
    if (objectLimit > 0 && engine::Runtime::Get().ObjectCount() >= objectLimit)
        Fail("scene objects " + std::to_string(engine::Runtime::Get().ObjectCount()) + ", twice the first report's");
}

void SoakRun::WatchLog()
{
    // The lines are swapped out so that the lock is held briefly and not while Fail runs. Lines
    // logged meanwhile wait for the next tick.
    std::vector<engine::Log::Capture::Line> taken;
    {
        const std::lock_guard guard(linesLock);
        taken.swap(lines);
    }
    for (const auto& line : taken) {
        if (line.level == engine::LogLevel::Error)
            return Fail("an error was logged: " + line.text);
        // Counted before the test below, so a warning that ends the run is in the report too.
        ++report.warnings[line.text];
        if (line.text.find("Error in action command") != line.text.npos || NamesContentFile(line.text))
            return Fail("a warning: " + line.text);
    }
}

const std::filesystem::path& SoakRun::SavePath()
{
    // The stored profile starts at -1, so for a real profile number the first call builds the
    // path.
    if (savePathProfile != GameState::currentProfileID) {
        savePathProfile = GameState::currentProfileID;
        savePath = engine::FileSystem::DataFolder() / GameState::ProfileFileName(savePathProfile);
    }
    return savePath;
}

std::filesystem::file_time_type SoakRun::SaveTime()
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(SavePath(), error);
    // A file that is missing or cannot be read gives the default time, which WatchSave takes as no
    // save.
    return error ? std::filesystem::file_time_type {} : written;
}

void SoakRun::WatchSave()
{
    // SaveTime also brings savePathProfile up to date, which the read-back below relies on for the
    // file name.
    const auto written = SaveTime();
    if (written == std::filesystem::file_time_type {} || written == lastSave)
        return;
    // Noted before the read-back, so one save is not checked twice. A save that fails it leaves
    // savesWritten one above savesReadBack.
    lastSave = written;
    ++report.savesWritten;
    if (const std::string broken = SoakChecks::SaveReadsBack(GameState::ProfileFileName(savePathProfile)); !broken.empty())
        return Fail(broken);
    ++report.savesReadBack;
    report.lastSave = SoakReport::GameStateNow();
}

void SoakRun::Fail(const std::string& what)
{
    if (!failure.empty())
        return;
    // Set before Finish and the quit request, so a later call finds it and returns.
    failure = what;
    engine::Log::Error(std::string(OwnPrefix) + what);
    Finish();
    engine::Device::RequestQuit();
}

void SoakRun::Finish()
{
    if (!running || finished)
        return;
    // Set first, because quitting and removing the component call Finish again, and the report
    // must go out once.
    finished = true;
    GameSettings::autoPlay = false;
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!report.Write())
        engine::Log::Error(std::string(OwnPrefix) + "soak.json could not be written");
    // The watch's callback holds a pointer to this run, so the watch must not outlive it.
    watch.reset();
}

} // namespace game
