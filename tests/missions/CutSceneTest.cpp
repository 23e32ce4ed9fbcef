/*
 * Runs the cut-scene page and its scene players inside the mission runner and checks what the
 * player would see, hear and be paid. The fixture puts one recorder behind both the streak and the
 * banner hooks, so payouts and messages end up in vectors that the tests compare. A test starts a
 * scene through a static call on the page or as a sequence on a player object, then steps frames
 * until the scene has had time to end. The page's mode is static and outlives an object, so the
 * fixture resets the page before building it and again on teardown.
 */
#include "RunnerFixture.h"

#include "missions/CutScene_SpawnItems.h"
#include "missions/CutScene_SpawnWonder.h"
#include "missions/MissionController.h"
#include "missions/Page_CutScene.h"
#include "missions/StreakHooks.h"

#include "characters/FollowController.h"

#include "world/Wonder.h"

#include "core/ConversationHooks.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/ProgressionPageHooks.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"

#include <string>
#include <vector>

using game::Hook;
using game::Page_CutScene;
using Strings = std::vector<std::string>;

namespace {

// The streak markers and the banner as records.
class Recorder final : public game::StreakHooks, public game::ProgressionPageHooks {
public:
    // Counts from the same list that ClearActiveStreaks empties, so after a payout the count is
    // zero.
    int CountActiveStreaks() override { return int(cities.size()); }
    // There is no range check: the index has to stay below CountActiveStreaks.
    game::City* StreakCity(int index) override { return cities[size_t(index)]; }
    // Amount and label are stored in call order, so entry n of both vectors belongs to the same
    // payout.
    void CollectStreak(int /*index*/, int amount, const std::string& label) override
    {
        paid.push_back(amount);
        labels.push_back(label);
    }
    void ClearActiveStreaks() override { cities.clear(); }

    void ShowMessage(std::string_view title, std::string_view subtitle) override
    {
        // Joined into one string so that a test case can state the whole banner as a single
        // literal.
        banners.push_back(std::string(title) + " / " + std::string(subtitle));
    }
    bool IsMessageShown() override { return false; }
    void ShutDownTutorial() override {}
    void StopTutorialPart1() override {}
    void StopTutorialPart2() override {}
    void ShowTutorialLetterbox(bool) override {}
    void StartRegionTransitionToCurrentState(bool, float) override {}

    std::vector<game::City*> cities;
    std::vector<int> paid;
    Strings labels;
    Strings banners;
};

// Ann's mission at Harbour with the cut-scene page in the scene: its blinds and the shipped letterbox clips.
class CutSceneTest : public RunnerFixture {
protected:
    CutSceneTest()
    {
        // Clears the static state a previous test may have left, before the new page exists.
        Page_CutScene::Reset();
        auto& object = engine::SceneObject::Create("Page_CutScene");
        page = &object.AddComponent<Page_CutScene>();
        blinds = &engine::SceneObject::Create("BLINDS");
        blinds->GetNode().SetParent(&object.GetNode());
        page->pivotBlinds = blinds;
        anim = &object.AddComponent<engine::Animation>();
        anim->SetPlayAutomatically(false);
        // The content root is shared by all loads, so it is pointed at the shipped content for the
        // two clips only and then put back.
        const auto root = engine::Resources::ContentRoot();
        engine::Resources::SetContentRoot(GLOBETRAIL_CONTENT_DIR);
        anim->AddClip(engine::AnimationClip::Load("clips/cutscene/letterbox_show"));
        anim->AddClip(engine::AnimationClip::Load("clips/cutscene/letterbox_hide"));
        engine::Resources::SetContentRoot(root);
        // Called by hand once the blinds and both clips are in place.
        page->InitSelf();
        // Both hooks get the address of this one member, which is fully constructed before the
        // constructor body runs.
        Hook<game::StreakHooks>::Set(&recorder);
        Hook<game::ProgressionPageHooks>::Set(&recorder);
        Step();
    }
    ~CutSceneTest() override { Page_CutScene::Reset(); }

    // The division is cut down to whole frames, so a time shorter than one frame steps nothing.
    void RunFor(float seconds)
    {
        Step(int(seconds / FrameStep));
    }

    Page_CutScene* page = nullptr;
    engine::SceneObject* blinds = nullptr;
    engine::Animation* anim = nullptr;
    Recorder recorder;
};

TEST_F(CutSceneTest, LetterboxClipsSwitchTheBlindsAndTheInactivePageSwitchesThemDirectly)
{
    Page_CutScene::ShowLetterbox(true);
    EXPECT_TRUE(Page_CutScene::AreBlindsDown()) << "the show clip's first frame applies at once";
    EXPECT_TRUE(anim->IsPlaying("letterbox_show"));
    // One second is enough for the show clip to end, so a clip found playing after the next call
    // could only be a new one.
    RunFor(1);
    Page_CutScene::ShowLetterbox(true);
    EXPECT_FALSE(anim->IsPlaying()) << "blinds already down start no clip";

    Page_CutScene::ShowLetterbox(false);
    EXPECT_TRUE(Page_CutScene::AreBlindsDown()) << "down until the hide clip ends";
    RunFor(1);
    EXPECT_FALSE(Page_CutScene::AreBlindsDown());

    // With its page inactive the letterbox has no clip to wait for: the blinds have to switch
    // within the call, and no frame is stepped before the checks.
    page->Object().SetActive(false);
    Page_CutScene::ShowLetterbox(true);
    // The blinds hang under the inactive page, so the check reads their own switch.
    EXPECT_TRUE(blinds->ActiveSelf());
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(CutSceneTest, LeavingTheCutSceneKeepsThePageShownAndHidesTheLetterbox)
{
    Page_CutScene::ShowLetterbox(true);
    // The mode is set by hand, so that leaving the page has something to reset without a payout
    // being played.
    Page_CutScene::mode = Page_CutScene::Mode::STREAK_COMPLETE;
    page->DeactivatePage();
    RunFor(1);
    EXPECT_EQ(Page_CutScene::mode, Page_CutScene::Mode::NONE);
    // The animation sits on the page object, and an inactive page plays no clip, so the page must
    // stay active for the hide clip to run.
    EXPECT_TRUE(page->Object().ActiveSelf());
    EXPECT_FALSE(Page_CutScene::AreBlindsDown());
}

TEST_F(CutSceneTest, StreakPayoutPaysEachMarkerMoreAndFliesOnlyWhenTheCityChanges)
{
    struct Case {
        std::vector<game::City*> cities;
        std::vector<int> paid;
        std::string banner;
    };
    // Marker n pays 400 x n whatever its city, so three markers bring 400, 800 and 1200. An empty
    // streak pays nothing but still shows its banner, with a count of 0.
    const std::vector<Case> cases {
        {{}, {}, "STREAK RECORD / You answered 0 correct in a row"},
        {{here}, {400}, "STREAK RECORD / You answered 1 correct in a row"},
        {{here, here, there}, {400, 800, 1200}, "STREAK RECORD / You answered 3 correct in a row"},
        {{here, there, here, there}, {400, 800, 1200, 1600}, "STREAK RECORD / You answered 4 correct in a row"},
    };
    for (const auto& c : cases) {
        // Assigning into the same object drops the last case's records while the address held by
        // the hooks stays good.
        recorder = Recorder {};
        recorder.cities = c.cities;
        Page_CutScene::StartStreakComplete();
        EXPECT_EQ(Page_CutScene::mode, Page_CutScene::Mode::STREAK_COMPLETE);
        // Has to outlast the longest case, four markers with a change of city before each marker
        // after the first.
        RunFor(30);
        EXPECT_EQ(recorder.paid, c.paid);
        EXPECT_EQ(recorder.banners, Strings {c.banner});
        EXPECT_TRUE(recorder.cities.empty());
    }
    // The recorder was renewed for each case, so these are the labels of the last one alone.
    EXPECT_EQ(recorder.labels, (Strings {"400 x 1", "400 x 2", "400 x 3", "400 x 4"}));
}

TEST_F(CutSceneTest, CancelSaysItsLineOrRunsTheDeclineScriptAndLetsTheCharacterGo)
{
    struct Case {
        const char* name;
        bool stationary;
        bool taxi;
        const char* decline;
        Strings spoken;
    };
    // The taxi case has to stay last: its passenger may be destroyed, and each round begins by
    // writing to the walker again. In the decline script "===" parts two spoken lines.
    const std::vector<Case> cases {
        {"stationary", true, false, nullptr, {"OK, come back later if you want to help me again!"}},
        {"follower", false, false, nullptr, {"OK, I'll wait here!"}},
        {"decline script", false, false, "Maybe another time===Bye", {"Maybe another time", "Bye"}},
        {"taxi", false, true, nullptr, {"OK, I'll wait here!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages.conversations.clear();
        mission->stationary = c.stationary;
        mission->type = c.taxi ? game::Mission::Type::TAXI_GENERATED : game::Mission::Type::FETCH;
        mission->actionsOnDecline.reset();
        if (c.decline) {
            Script(c.decline);
            // Script leaves what it built at the end of the fixture's list, and the mission takes
            // it over from there.
            mission->actionsOnDecline = std::move(scripts.back());
        }
        // Rebuilds the state of an accepted mission, since the round before ended with it
        // cancelled and its character rejected.
        mission->in_progress = true;
        walker->rejected = false;
        game::GameState::activeMissions.Insert(mission);
        if (!c.stationary)
            Follow(*walker);

        // The handle turns false when the character is destroyed, which the raw pointer could not
        // tell.
        const engine::Handle<game::NPC> held(walker);
        Page_CutScene::StartMissionCancel(*walker);
        EXPECT_EQ(Page_CutScene::mode, Page_CutScene::Mode::MISSION_CANCEL);
        // Runs until the mission leaves the active list, clicking OK after each frame so that
        // spoken lines do not hold the scene up. The limit of 300 frames turns a stuck scene into
        // a failed check instead of an endless loop.
        for (int i = 0; i < 300 && game::GameState::activeMissions.Contains(mission); ++i) {
            Step();
            pages.okClicked = true;
        }
        EXPECT_EQ(pages.Spoken(), c.spoken);
        EXPECT_FALSE(mission->in_progress);
        EXPECT_FALSE(game::GameState::activeMissions.Contains(mission));
        EXPECT_TRUE(game::FollowController::listFollowers.empty());
        // The character's part may go on after the mission has left the list, so it gets another
        // 60 frames.
        Step(60);
        if (c.taxi) {
            EXPECT_TRUE(!held || !walker->rejected) << "a taxi passenger vanishes and is not left rejected";
            continue;
        }
        // Stops the test here if the character is gone, before the lines below read through the
        // pointer.
        ASSERT_TRUE(held);
        EXPECT_TRUE(walker->rejected);
        EXPECT_EQ(walker->current_city, here) << "it stays at the current city";
    }
}

TEST_F(CutSceneTest, PopupZoomFramesTheLargestHopBetweenRevealedPlaces)
{
    struct Case {
        std::vector<float> longitudes; // along the equator from the camera at 0
        float zoom;
    };
    const float unit = 360 / game::GeoPos::GreatCircle; // one globe unit of arc in degrees
    // The zoom is 0.4 x the largest hop + 1, but at least 1.5. Places at 1, 4 and 14 make hops of
    // 1, 3 and 10, so 0.4 x 10 + 1 = 5. For 0.2, 0.4 and 0.5 the largest hop is 0.2, which gives
    // 1.08 and is raised to 1.5.
    const std::vector<Case> cases {
        {{}, 1.5f},
        {{0.2f, 0.4f, 0.5f}, 1.5f},
        {{1, 4, 14}, 5},
        {{2, 4.5f}, 0.4f * 2.5f + 1},
    };
    for (const auto& c : cases) {
        game::Mission m;
        for (float lon : c.longitudes) {
            auto& city = AddCity("C" + std::to_string(lon), open);
            city.geopos = game::GeoPos(0, lon * unit);
            auto task = std::make_unique<game::Task>();
            task->spawnCity = &city;
            task->revealPosition = true;
            m.tasks.push_back(std::move(task));
        }
        auto hidden = std::make_unique<game::Task>();
        hidden->spawnCity = &AddCity("Far", open);
        // At 170 degrees this would be by far the largest hop, so counting it would upset the
        // expected zoom in each case.
        hidden->spawnCity->geopos = game::GeoPos(0, 170);
        m.tasks.push_back(std::move(hidden)); // not revealed: never measured
        EXPECT_NEAR(game::CutScene_SpawnItems::ZoomAltitude(game::GeoPos(0, 0), m), c.zoom, 1e-3f);
    }
}

TEST_F(CutSceneTest, PopupSpawnsASubMissionWithoutASpawnCityWithoutFlyingOrClearing)
{
    game::NPCInfo& bea = Character("Bea");
    game::Mission& sub = AddMission("Bea's errand", &bea, there);
    auto task = std::make_unique<game::Task>();
    // Only the sub-mission is set and no spawn city, which is the case under test.
    task->subMission = &sub;
    task->revealPosition = true;
    mission->tasks.push_back(std::move(task));
    game::NPC& parked = Walker(Character("Cal"), here);
    // Parked at the current city, so the character would go missing if the scene took that city
    // for the one to clear.
    here->parkedNPCs.push_back(&parked);

    engine::Log::Capture log;
    auto& player = engine::SceneObject::Create("SpawnItems").AddComponent<game::CutScene_SpawnItems>();
    const engine::SequenceHandle popup = player.StartSequence(player.Sequence_PopupItems(*mission));
    for (int i = 0; i < 300 && popup.Running(); ++i)
        Step();
    EXPECT_FALSE(popup.Running());
    // A bare character cannot be made here, so the spawn's own refusal shows that it was asked.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Bea's errand' has no known character"));
    EXPECT_EQ(here->parkedNPCs.size(), 1u) << "no city of its own to clear";
}

TEST_F(CutSceneTest, DustAtThirtyFramesASecondIsSixOrSevenPuffsAndTwoHundredASecond)
{
    float remainder = 0;
    int total = 0;
    // At 200 puffs a second a frame of 1/30 s is due 6.67. The fraction stays in remainder for the
    // next call, so frames alternate between 6 and 7 and the total comes within one of 200.
    for (int frame = 0; frame < 30; ++frame) {
        const int n = game::CutScene_SpawnWonder::PuffsThisFrame(remainder, 1.0f / 30);
        EXPECT_TRUE(n == 6 || n == 7) << n;
        total += n;
    }
    EXPECT_NEAR(total, 200, 1);

    struct Case {
        std::vector<engine::Vec3> points;
        int wanted;
        int emitted;
    };
    // The two points lie just under and just over the globe's surface; only the lower one raises
    // dust.
    const engine::Vec3 below {5.9f, 0, 0};
    const engine::Vec3 above {6.1f, 0, 0};
    const std::vector<Case> cases {
        {{below, below, below}, 7, 3},  // fewer crossings than puffs: each once
        {{below, below, below}, 2, 2},  // enough crossings: as many as wanted
        {{above, above}, 7, 0},         // above the ground: no dust
        {{}, 7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::CutScene_SpawnWonder::EmitDust(c.points, c.wanted), c.emitted);
}

TEST_F(CutSceneTest, ASouvenirWithoutAModelIsLoggedAndPlaysNoRise)
{
    engine::Log::Capture log;
    // No frame is stepped afterwards, so the warning has to come from within this call.
    Page_CutScene::StartSpawnWonder(nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "without a model"));
    EXPECT_EQ(game::Menu::GetState(), game::Menu::State::Off);
}

} // namespace
