/*
 * Builds a complete ad setup for one test: an analytics recorder, scripted services, the gateway
 * and the video page, all driven frame by frame. The constructor clears the shared static state
 * and installs the recorder; Start then hands over the services, builds the page and the gateway
 * and runs the first frames. Tests look at the outcome through helpers that read the services'
 * log, the gateway's own log and the recorded events. Because much of the state is static, it is
 * cleared both before and after each test.
 */
#pragma once

#include "services/AdController.h"
#include "services/LocalAdMediationService.h"
#include "services/LocalOfferWallService.h"
#include "services/Page_VideoAd.h"

#include "core/Analytics.h"
#include "core/AnalyticsService.h"
#include "core/AppState.h"
#include "core/CoreHooks.h"
#include "core/GameSettings.h"

#include "TestRuntime.h"

#include "engine/audio/AudioListener.h"
#include "engine/base/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ads {

using namespace game;

using Reach = engine::Device::Reachability;

// A dummy of the real key's form: 60 letters and digits with one hyphen.
inline const std::string DummySdkKey = std::string(30, 'a') + "-" + std::string(29, '7');

// An event logged without parameters is stored with an empty set.
struct Event {
    std::string name;
    AnalyticsService::Parameters parameters;
};

// Writes into a vector owned by the fixture, which must therefore outlive it. The fixture's
// destructor resets the analytics in its body, before its members are destroyed.
class RecordingAnalytics final : public AnalyticsService {
public:
    explicit RecordingAnalytics(std::vector<Event>& events) : events(events) {}
    // Answers within the call, so analytics is available without running any frames.
    void CheckDependenciesAsync(StartupDone done) override { done(Status::Available); }
    void LogEvent(std::string_view name) override { events.push_back({std::string(name), {}}); }
    void LogEvent(std::string_view name, const Parameters& parameters) override
    {
        events.push_back({std::string(name), parameters});
    }

private:
    std::vector<Event>& events;
};

// The gateway in its own object with scripted stand-ins, and the video page over it as "Main" holds it.
class AdGateway : public TestRuntime {
protected:
    AdGateway()
    {
        // Must come before Analytics::Init, since it also resets the analytics and would drop the
        // recorder.
        ResetAll();
        Analytics::Init(std::make_unique<RecordingAnalytics>(events));
        // Online by default; tests that need another network override it after Start.
        engine::Device::SetReachabilityOverride(Reach::LocalNetwork);
        settings = &engine::SceneObject::Create("Settings").AddComponent<GameSettings>();
        settings->offerwallSdkKey = DummySdkKey;
    }
    ~AdGateway() override
    {
        ResetAll();
        CoreHooks::Reset();
    }

    // Also puts the sound back, because a test that ends during a show would otherwise leave the
    // next one paused and silent.
    static void ResetAll()
    {
        AdController::Reset();
        Page_VideoAd::Reset();
        AppState::Reset();
        Analytics::Reset();
        GameSettings::Reset();
        engine::AudioListener::pause = false;
        engine::AudioListener::volume = 1;
    }

    // Starts the gateway on the given scripts and runs its connection's frames.
    void Start(LocalAdMediationService::Script mediationScript = {}, LocalOfferWallService::Script wallScript = {})
    {
        auto mediationService = std::make_unique<LocalAdMediationService>(mediationScript);
        auto wallService = std::make_unique<LocalOfferWallService>(wallScript);
        // Plain pointers are kept before ownership moves to the gateway class. They let a test
        // query the services and must not be used once those are replaced or reset.
        mediation = mediationService.get();
        wall = wallService.get();
        // The services must be in place before the component is added, so that the gateway starts
        // on the scripted ones.
        AdController::SetServices(std::move(mediationService), std::move(wallService));
        MakePage();
        gateway = &engine::SceneObject::Create("AdController").AddComponent<AdController>();
        page->adController = engine::Handle<AdController>(*gateway);
        // Five frames are enough for the default scripts to connect and to make both the video and
        // the wall ready.
        Step(5);
    }

    // Builds the page by hand: a root with three child objects, and the label placed on the
    // failure panel itself. InitSelf comes last because the handles must be set by then.
    void MakePage()
    {
        engine::SceneObject& root = engine::SceneObject::Create("Page_VideoAd");
        const auto child = [&root](std::string name) -> engine::SceneObject& {
            return engine::SceneObject::Create(std::move(name), &root.GetNode());
        };
        engine::SceneObject& blocker = child("ClickthroughBlocker");
        engine::SceneObject& failure = child("AdFailure");
        engine::SceneObject& placeholder = child("Placeholder");
        page = &root.AddComponent<Page_VideoAd>();
        page->pivotAdClickthroughBlocker = engine::Handle<engine::SceneObject>(blocker);
        page->pivotAdFailure = engine::Handle<engine::SceneObject>(failure);
        page->pivotAdPlaceholder = engine::Handle<engine::SceneObject>(placeholder);
        page->labelAdFailureReason = engine::Handle<engine::Label>(failure.AddComponent<engine::Label>());
        page->InitSelf();
    }

    // Each step has the same length, so the frame counts in the scripts translate directly into
    // calls here.
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            runtime->Step(FrameStep);
    }

    // The calls the stand-ins wrote to "ads.log", by event name, in order.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> names;
        std::istringstream lines(engine::FileSystem::ReadAllText(dataFolder / "ads.log").value_or(""));
        for (std::string line; std::getline(lines, line);) {
            // The 9 is the length of the searched text up to and including the quote that opens
            // the name. For a line starting with {"event":"offerwall_connect" the match is at 1,
            // the name begins at 10 and ends before the next quote. Each line must hold an event.
            const size_t begin = line.find("\"event\":\"") + 9;
            names.push_back(line.substr(begin, line.find('"', begin) - begin));
        }
        return names;
    }
    std::string AdsLogText() const { return engine::FileSystem::ReadAllText(dataFolder / "ads.log").value_or(""); }
    // Reads the whole log again on each call and counts exact names only, so tests take the
    // difference of two counts to isolate one action.
    int CountCalls(std::string_view name) const
    {
        int count = 0;
        for (const std::string& call : Calls())
            count += call == name;
        return count;
    }
    // Compares whole entries, not parts of them.
    bool AdLogHas(std::string_view line) const
    {
        for (const std::string& entry : AdController::AdLog())
            if (entry == line)
                return true;
        return false;
    }
    // Searches from the back for the newest match and returns null if there is none. The pointer
    // leads into the vector, so it may dangle once another event is recorded.
    const Event* LastEvent(std::string_view name) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }

    // Not the mere opposite of TimeAndSoundBack: with only one of the three values changed, both
    // return false.
    static bool TimeAndSoundStopped()
    {
        return engine::Time::timeScale == 0 && engine::AudioListener::pause && engine::AudioListener::volume == 0;
    }
    static bool TimeAndSoundBack()
    {
        return engine::Time::timeScale == 1 && !engine::AudioListener::pause && engine::AudioListener::volume == 1;
    }

    std::vector<Event> events;
    GameSettings* settings = nullptr;
    // The pointers from here on are null until Start has run.
    LocalAdMediationService* mediation = nullptr;
    LocalOfferWallService* wall = nullptr;
    AdController* gateway = nullptr;
    Page_VideoAd* page = nullptr;
};

} // namespace ads
