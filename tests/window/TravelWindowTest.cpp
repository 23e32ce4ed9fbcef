/*
 * Plays one journey from Denver to Dallas and takes a picture at three points: the ticket on
 * offer, the walk, and the board at the new city. The backend saves the first picture by itself at
 * the frame given at the start, while ShotAt asks for the later two. The stages share one game and
 * must run in order, because buying needs the chosen city and the arrival needs the walk.
 */
#include "ShippedWindow.h"

#include "quiz/Page_Travel.h"
#include "quiz/Page_TravelOverview.h"

#include "characters/CharacterController.h"
#include "world/City.h"

#include "engine/base/WallClock.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <filesystem>
#include <optional>

using namespace game;

namespace {

// The board at Denver in the window: a ticket to Dallas, the walk there, the board at Dallas.
class TravelWindow : public ShippedWindow {
protected:
    // Loading may use up to 75 frames and the board 60 more, so at least 15 remain after the click
    // on Dallas for the buy button to come up.
    static constexpr int TicketFrame = 150;

    // The player's purse and level before the board opens: stars to spare, so a complete level does not
    // send the arrival to the level-up.
    static void OpenBoardAt(City& city)
    {
        // This overload hides the base class's versions, so the shared set-up is called by its
        // qualified name below.
        GameState::SetCurrentCity(city);
        GameState::SetMoney(5000);
        GameState::SetLevel(2);
        GameState::SetStars(GameState::GetNumTotalStarsBeforeThisLevel() + 3);
        ShippedWindow::OpenBoardAt(city);
    }

    std::optional<engine::Image> ShotAt(const std::filesystem::path& shot, int frame)
    {
        while (frames < frame)
            Frame();
        // Saves on demand, since the backend was given just one frame to shoot at. A failed save
        // gives an empty result, which the caller's assertion reports.
        return backend->SaveScreenshot(shot) ? Screenshot(shot) : std::nullopt;
    }

    static std::filesystem::path Shot(const char* name) { return std::filesystem::path(GLOBETRAIL_SHOT_DIR) / name; }
};

// Turns a node's place in the interface into screen coordinates, so a test can sample the picture
// where a button really is instead of at a fixed point.
engine::Vec2 ScreenOf(const engine::Node& node) { return engine::UiRoot::Main()->WorldToScreen(node.Position()); }

} // namespace

TEST_F(TravelWindow, ATicketTheWalkAndTheNextCity)
{
    engine::Log::Capture log;
    StartInWindow(Shot("window_travel_ticket.png"), TicketFrame);
    City& denver = *CityController::FindCityByName("Denver");
    City& dallas = *CityController::FindCityByName("Dallas");
    // A ready time one minute in the past keeps Dallas from being held back by a wait.
    dallas.timeWhenReadyAgain = engine::WallClock::Now().AddSeconds(-60);
    OpenBoardAt(denver);
    for (int i = 0; i < 60; ++i)
        Frame();
    Page_TravelOverview& board = *Page_TravelOverview::instance;
    board.OnCityClicked(dallas);
    while (frames < TicketFrame)
        Frame();
    ASSERT_TRUE(Page_TravelOverview::IsBuyButtonEnabled());
    auto ticket = Screenshot(Shot("window_travel_ticket.png"));
    ASSERT_TRUE(ticket);
    // The buy button stands over Dallas, its green face under the price.
    const engine::Vec2 buy = ScreenOf(board.btnBuy->GetNode().Find("BG")->Object().GetNode());
    const engine::Rgba8 green = ticket->At(int(buy.x) - 60, int(buy.y));
    // Green must lead both other channels by more than 40: 90, 180, 60 passes, while a pale 200,
    // 230, 200 does not.
    EXPECT_TRUE(green.g > green.r + 40 && green.g > green.b + 40) << int(green.r) << " " << int(green.g) << " " << int(green.b);

    board.OnBuyTicket();
    // No frame runs in between, so buying has to change the menu state at once.
    ASSERT_TRUE(Menu::IsState(Menu::State::Travel));
    const int walkFrame = frames + 25;
    const auto walk = ShotAt(Shot("window_travel_walk.png"), walkFrame);
    EXPECT_TRUE(Page_Travel::IsTravelling());
    EXPECT_GT(Page_Travel::travelProgress, 0.1f);
    EXPECT_TRUE(board.Object().ActiveInHierarchy());
    ASSERT_TRUE(walk);

    // The limit of 900 frames keeps a journey that never ends from hanging the run; the assertion
    // after it then prints the state it stuck in.
    while (!Menu::IsState(Menu::State::Overview_Travel) && frames < walkFrame + 900)
        Frame();
    ASSERT_TRUE(Menu::IsState(Menu::State::Overview_Travel)) << "the arrival checks end on the board, not in "
                                                             << int(Menu::GetState());
    OpenBoardAt(dallas); // the camera over the new city
    const auto next = ShotAt(Shot("window_travel_next_city.png"), frames + 40);
    EXPECT_EQ(GameState::currentCity, &dallas);
    ASSERT_TRUE(next);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}
