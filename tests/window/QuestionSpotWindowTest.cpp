/*
 * Opens the travel board over a city and checks the question boxes around it, first as they stand
 * and then when one is tapped. The fixture sets the static game state, makes the city current,
 * switches the menu and snaps the connection web into place before any further frame runs. The
 * first test compares the boxes' styles and pixels with the tokens available; the second follows a
 * click through to the question card.
 */
#include "ShippedWindow.h"

#include "quiz/Page_Question.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionSheet.h"
#include "quiz/QuestionSpot.h"

#include "globe/CameraController.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/Region.h"
#include "world/RegionController.h"

#include "engine/base/WallClock.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"

#include <filesystem>

using namespace game;

namespace {

// The board over Denver with tokens to spare, low enough to see the boxes stand south of the city.
class QuestionSpotWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 150;
    static constexpr float Altitude = 1.6f;

    // Returns null after a recorded failure when the city is missing, so callers must assert the
    // result. EXPECT is used because ASSERT works only in functions returning void.
    City* OpenBoard()
    {
        RegionController::FindRegion("USA")->unlocked = true;
        City* city = CityController::FindCityByName("Denver");
        EXPECT_NE(city, nullptr);
        if (!city)
            return nullptr;
        // The round's cooldown ran out before the test's fixed clock.
        city->timeWhenReadyAgain = engine::WallClock::Now().AddSeconds(-60);
        GameState::currentCity = city;
        GameState::showCitySpots = true;
        GameState::showConnections = true;
        GameState::showQuestionsOnGround = true;
        // Fewer tokens than the five boxes, so that both styles appear: three boxes can be paid
        // for and two are greyed.
        GameState::SetNumTokens(3);
        QuestionController::SetCurrentCity(*city);
        Menu::SetState(Menu::State::Overview_Travel);
        ConnectionController::StartWebTransformation(true, 1);
        // Finishes the transformation started above at once, so the tests need not wait for it.
        ConnectionController::SnapWebToTarget();
        HoldCamera(*city);
        return city;
    }

    // The camera stays south of the city, low, whatever the board would do with it.
    static void HoldCamera(const City& city)
    {
        CameraController& camera = *CameraController::instance;
        camera.solarLongitude = city.geopos.longitude;
        camera.cameraTilt = CameraController::FindTiltFromAltitude(Altitude);
        // Aims 0.6 degrees south of the city on the same longitude. The sun is set to that
        // longitude too, so the boxes are in daylight and their colours can be tested.
        CameraController::SetGeoPos(GeoPos(city.geopos.lattitude - 0.6f, city.geopos.longitude, Altitude));
    }

    // Uses the main camera as it stands now, so it matches the picture only while the camera has
    // not moved since the shot.
    static engine::Vec3 ScreenOf(const QuestionSpot& box)
    {
        return engine::Camera::Main()->WorldToScreenPoint(box.GetNode().Position());
    }
};

} // namespace

TEST_F(QuestionSpotWindow, FiveBoxesStandSouthOfTheCityThoseBeyondTheTokensGreyed)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_question_boxes.png";
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    const City* city = OpenBoard();
    ASSERT_TRUE(city);
    while (frames < ShotFrame) {
        // Repeated before each frame, since the board may move the camera, and both the picture
        // and the later projection need it here.
        HoldCamera(*city);
        Frame();
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    ASSERT_EQ(QuestionController::listActiveSpots.size(), 5u);
    int normal = 0, unavailable = 0;
    for (const QuestionSpot* box : QuestionController::listActiveSpots) {
        EXPECT_EQ(box->state, QuestionSpot::State::ON);
        normal += box->style == QuestionSpot::Style::NORMAL;
        unavailable += box->style == QuestionSpot::Style::UNAVAILABLE;
    }
    EXPECT_EQ(normal, 3);
    EXPECT_EQ(unavailable, 2);

    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // Every box shows orange around its place on screen.
    for (const QuestionSpot* box : QuestionController::listActiveSpots) {
        const engine::Vec3 at = ScreenOf(*box);
        int orange = 0;
        // A square of 25 by 25 pixels, 625 in all. More than 5 orange ones are enough, which
        // leaves room for greyed boxes and small shifts.
        for (int y = int(at.y) - 12; y <= int(at.y) + 12; ++y)
            for (int x = int(at.x) - 12; x <= int(at.x) + 12; ++x) {
                const engine::Rgba8 p = image->At(x, y);
                orange += p.r > 180 && p.g > 90 && p.g < 210 && p.b < 80;
            }
        EXPECT_GT(orange, 5) << "box at " << at.x << ", " << at.y;
    }
}

TEST_F(QuestionSpotWindow, ATapOnABoxOpensTheCardOnTheCitysNextQuestion)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_question_box_card.png";
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    City* city = OpenBoard();
    ASSERT_TRUE(city);
    // Waits for the last box in the list to be fully on, but only to frame 75, so the card has the
    // other 75 frames to open. The size is tested first because back() must not be called on an
    // empty list.
    while (frames < ShotFrame / 2 &&
        (QuestionController::listActiveSpots.size() < 5 || QuestionController::listActiveSpots.back()->state != QuestionSpot::State::ON))
        Frame();
    ASSERT_EQ(QuestionController::listActiveSpots.size(), 5u);
    QuestionSpot* box = QuestionController::listActiveSpots.front();
    ASSERT_TRUE(box->Click());
    while (frames < ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    EXPECT_TRUE(Menu::IsState(Menu::State::Question));
    ASSERT_NE(Page_Question::currentQuestion, nullptr);
    ASSERT_NE(QuestionController::currentQuestionSheet, nullptr);
    // Compares addresses, not contents: the card must show the sheet's own question and not a copy
    // of it.
    EXPECT_EQ(Page_Question::currentQuestion, &QuestionController::currentQuestionSheet->listQuestions.front());
    EXPECT_EQ(Page_Question::currentQuestion->city, city);
    // The card must also remember which box opened it.
    EXPECT_EQ(Page_Question::currentQuestionSpot, box);
    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 1280);
}
