/*
 * Enters the world from the title and measures the way there: the order of the set-up calls, the
 * length of the camera's flight, the branch to the tutorial and the way back. The tests place the
 * camera first, switch the menu to the globe state, then step frames until the menu state or the
 * recorded calls show the result.
 */
#include "quiz/ArrivalFakes.h"
#include "quiz/Page_SpinningTheGlobe.h"
#include "quiz/PlayFixture.h"

#include "characters/CharacterController.h"
#include "globe/CameraController.h"
#include "globe/Snapshot.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

using namespace game;

namespace {

class GameEntry : public play::PlayFixture {
protected:
    // The camera over the current city, or over its antipode.
    static void PutCamera(bool overCity)
    {
        // Example: a city at latitude 40, longitude -74 has its antipode at -40, 106, the longest
        // flight there is.
        const GeoPos& city = GameState::currentCity->geopos;
        CameraController::instance->cameraGeoPos = overCity
            ? GeoPos(city.lattitude, city.longitude, 2)
            : GeoPos(-city.lattitude, city.longitude + 180, 2);
    }

    // Frames from the entry until the quiz is pointed at the city, which opens the world's set-up.
    int FramesUntilSetUp()
    {
        Menu::SetState(Menu::State::SpinningTheGlobe);
        int frames = 0;
        // Counting ends at the first "followers" call, after 1000 frames, or when the menu leaves
        // the globe state.
        while (std::find(play::Calls().begin(), play::Calls().end(), "followers") == play::Calls().end()
            && frames < 1000 && Menu::IsState(Menu::State::SpinningTheGlobe)) {
            Step();
            ++frames;
        }
        return frames;
    }

    play::LaterSubsystems later;
};

} // namespace

TEST_F(GameEntry, FromASaveTheWorldIsSetUpAndTheChecksLeadToTheBoard)
{
    ASSERT_NE(Page_SpinningTheGlobe::instance, nullptr);
    const auto& cards = Page_SpinningTheGlobe::instance->Object().GetComponentsInChildren<Snapshot>(true);
    ASSERT_FALSE(cards.empty()) << "the content's picture cards";
    PutCamera(true);
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(StepUntil([] { return Menu::IsState(Menu::State::Overview_Travel); }, 400));
    EXPECT_TRUE(Page_SpinningTheGlobe::instance->Object().GetComponentsInChildren<Snapshot>(true).empty());
    EXPECT_FALSE(Page_SpinningTheGlobe::instance->showingIntro);
    EXPECT_TRUE(GameState::showObjectives);
    EXPECT_GE(GameState::currentCity->numVisits, 1);
    ASSERT_TRUE(NPCController::player);
    EXPECT_TRUE(NPCController::player->Object().ActiveInHierarchy());
    const std::vector<std::string> order {"disappear", "stop", "items", "followers", "parked", "spawn"};
    std::vector<std::string> calls;
    // Keeps the first six calls that the order names, whatever lies between them. A repeat among
    // those six would push a later name out and fail the comparison.
    for (const std::string& call : play::Calls())
        if (std::find(order.begin(), order.end(), call) != order.end() && calls.size() < order.size())
            calls.push_back(call);
    EXPECT_EQ(calls, order);
}

// Above the city the flight takes no time; from the far side it is capped at four seconds.
TEST_F(GameEntry, TheFlightTakesTheDistanceCappedAtFourSeconds)
{
    PutCamera(true);
    const int near = FramesUntilSetUp();
    EXPECT_LE(near, 65) << "the set-up's one second, no flight";
    Menu::SetState(Menu::State::FrontPage);
    // Otherwise the first entry's "followers" would still be listed and the second count would be
    // 0.
    play::Calls().clear();
    PutCamera(false);
    const int far = FramesUntilSetUp();
    // The difference cancels the set-up second both entries share and leaves the flight: 4 seconds
    // of 60 frames are 240.
    EXPECT_NEAR(far - near, 4 * 60, 3);
}

TEST_F(GameEntry, ANewGameGoesToTheTutorial)
{
    GameState::stage = GameState::Stage::NOT_STARTED;
    PutCamera(true);
    Menu::SetState(Menu::State::SpinningTheGlobe);
    ASSERT_TRUE(StepUntil([] { return !Menu::IsState(Menu::State::SpinningTheGlobe); }, 30));
    EXPECT_TRUE(Menu::IsState(Menu::State::Tutorial));
    EXPECT_EQ(GameState::stage, GameState::Stage::TUTORIAL_STAGE1);
}

TEST_F(GameEntry, TheBackKeyDuringTheFlightReturnsToTheTitleAsNoGameInProgress)
{
    PutCamera(false);
    Menu::SetState(Menu::State::SpinningTheGlobe);
    // Half a second into a four-second flight, so the key arrives while the camera is still on its
    // way.
    Step(30);
    engine::Input::FeedKey(engine::Key::Escape, true);
    Step();
    engine::Input::FeedKey(engine::Key::Escape, false);
    EXPECT_TRUE(Menu::IsState(Menu::State::FrontPage));
    EXPECT_EQ(GameState::stage, GameState::Stage::NOT_STARTED);
}
