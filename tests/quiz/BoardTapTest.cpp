#include "quiz/PlayFixture.h"

#include "core/GameState.h"
#include "core/Menu.h"
#include "core/Page_FrontPage.h"
#include "progression/Page_GameState.h"
#include "quiz/QuestionController.h"
#include "quiz/QuestionSpot.h"
#include "quiz/Page_TravelOverview.h"
#include "services/Page_Shop.h"
#include "world/City.h"
#include "world/Connection.h"

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <string>

using namespace game;

namespace {

// The board at the saved city after a round there: what the visited city shows and what its neighbours
// take.
class BoardTap : public play::PlayFixture {
protected:
    void EnterTheBoard()
    {
        Page_FrontPage& title = *Page_FrontPage::instance;
        ASSERT_TRUE(RunUntil([&] { return title.acceptInput; }));
        TapAt(engine::UiRoot::Main()->WorldToScreen(title.GetNode().Find("ANIM/BTN_START")->Position()));
        ASSERT_TRUE(RunUntil([] { return Menu::IsState(Menu::State::Overview_Travel); }, 900));
    }

    // The world radius of a disc or ring of the city spot.
    static float RadiusOf(const engine::Node& node)
    {
        const auto* renderer = node.Object().GetComponent<engine::MeshRenderer>();
        return renderer && renderer->SharedMesh() ? renderer->SharedMesh()->Bounds().extents.x * node.LossyScale().x : 0;
    }

    static bool MoneyRed()
    {
        const engine::Rgba c = Page_GameState::labelMoney->Color();
        return c.g < 0.5f;
    }
    static bool TokensRed()
    {
        const engine::Rgba c = Page_GameState::instance->labelQuestions->Color();
        return c.g < 0.5f;
    }
    static bool MiniBarOpen(Page_Shop::Mode mode)
    {
        const Page_Shop& shop = *Page_Shop::instance;
        return shop.mini && shop.state == Page_Shop::State::OPEN && shop.mode == mode;
    }
    void CloseMiniBar()
    {
        Page_Shop::instance->OnCloseShop();
        ASSERT_TRUE(RunUntil([] { return Page_Shop::instance->state == Page_Shop::State::CLOSED; }, 120));
    }

    // The neighbours a ticket can be bought to from the current city.
    static std::vector<City*> Neighbours()
    {
        std::vector<City*> next;
        for (Connection* line : GameState::currentCity->connections)
            if (City* other = line->GetOtherCity(GameState::currentCity); other && Page_TravelOverview::IsCityAcceptable(*other))
                next.push_back(other);
        return next;
    }
};

} // namespace

TEST_F(BoardTap, AVisitedCitysStarsStaySmallAndEachNeighbourTakesATapOnItsRing)
{
    ASSERT_TRUE(loaded);
    EnterTheBoard();
    if (HasFatalFailure())
        return;
    City& visited = *GameState::currentCity;
    visited.CompleteRound(0);
    RunUntil([] { return false; }, 60);

    const engine::Node& spot = *visited.GetNode().Find("SPOT/DISC");
    const engine::Node& stars = visited.GetRoundPivotRoot()->GetNode();
    for (const engine::Node* star : stars.Children()) {
        SCOPED_TRACE(star->Object().Name());
        for (const engine::Node* rank : star->Children()) {
            if (rank->Object().ActiveInHierarchy()) {
                EXPECT_LT(RadiusOf(*rank), RadiusOf(spot)) << "a round star is smaller than the city's own spot";
            }
        }
    }

    const std::vector<City*> next = Neighbours();
    ASSERT_FALSE(next.empty());
    const engine::Camera& camera = *engine::Camera::Main();
    for (City* city : next) {
        SCOPED_TRACE(city->Name());
        Page_TravelOverview::instance->OnCancelTicket();
        RunUntil([] { return false; }, 30);
        // The middle of the glow ring around the spot, the marker's outer part.
        const engine::Node& glow = *city->GetNode().Find("SPOT/GLOW");
        const float radius = RadiusOf(glow) * 0.9f;
        const engine::Vec3 centre = glow.Position();
        const engine::Vec3 side = engine::math::Normalized(engine::math::Cross(centre, engine::Vec3(0, 1, 0)));
        const engine::Vec3 screen = camera.WorldToScreenPoint(centre + side * radius);
        ASSERT_GT(screen.z, 0);
        TapAt({screen.x, screen.y});
        EXPECT_EQ(Page_TravelOverview::cityDestination, city) << "a tap on the ring opens the ticket";
    }
}

// Too few coins for a ticket, too few tokens for a box: the shop's mini bar offers a video for more; the red
// counters turn back once there is enough.
TEST_F(BoardTap, ATicketOrABoxThePlayerCannotPayOpensTheShopsMiniBar)
{
    ASSERT_TRUE(loaded);
    // The saved game the title page continues holds no token.
    GameState::SetNumTokens(0);
    GameState::tokenRegenTime = engine::WallClock::Now();
    GameState::SaveGameState();
    EnterTheBoard();
    if (HasFatalFailure())
        return;

    // Arrived without tokens: the boxes stand crossed out and the mini bar offers tokens.
    ASSERT_TRUE(RunUntil([] { return MiniBarOpen(Page_Shop::Mode::TOKENS); }, 600)) << "no token offer on arrival";
    CloseMiniBar();
    if (HasFatalFailure())
        return;
    QuestionSpot* box = nullptr;
    for (QuestionSpot* spot : QuestionController::listActiveSpots)
        if (spot->style == QuestionSpot::Style::UNAVAILABLE && spot->state == QuestionSpot::State::ON)
            box = spot;
    ASSERT_NE(box, nullptr);
    TapVisiblePart(box->Object());
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel));
    EXPECT_TRUE(RunUntil([] { return MiniBarOpen(Page_Shop::Mode::TOKENS); }, 120)) << "a tap on a crossed-out box";
    EXPECT_TRUE(TokensRed());
    GameState::SetNumTokens(3);
    RunUntil([] { return false; }, 30);
    EXPECT_FALSE(TokensRed()) << "tokens again";
    CloseMiniBar();
    if (HasFatalFailure())
        return;

    // A ticket dearer than the purse.
    City* next = Neighbours().front();
    const int price = GameState::currentCity->GetConnectionTo(*next)->cost;
    GameState::SetMoney(price - 7);
    RunUntil([] { return false; }, 120);
    TapGround(next->Object());
    ASSERT_EQ(Page_TravelOverview::cityDestination, next);
    RunUntil([] { return false; }, 30);
    EXPECT_TRUE(MoneyRed());
    const engine::Node* buy = Page_TravelOverview::instance->GetNode().Find("TICKET/BTN_BUY/PIVOT_BUY/BTN_BUY");
    ASSERT_NE(buy, nullptr);
    TapAt(engine::UiRoot::Main()->WorldToScreen(buy->Position()));
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel)) << "no ticket is bought";
    EXPECT_TRUE(RunUntil([] { return MiniBarOpen(Page_Shop::Mode::COINS); }, 120)) << "the coin offer";
    GameState::SetMoney(price);
    RunUntil([] { return false; }, 30);
    EXPECT_FALSE(MoneyRed()) << "enough coins for the open ticket";

    // Short again, then off to another page and back: the board comes back without the ticket, and the
    // counter without its red.
    GameState::SetMoney(price - 7);
    RunUntil([] { return false; }, 30);
    EXPECT_TRUE(MoneyRed());
    Menu::SetState(Menu::State::Statistics);
    RunUntil([] { return false; }, 30);
    Menu::SetState(Menu::State::Overview_Travel);
    RunUntil([] { return false; }, 30);
    EXPECT_EQ(Page_TravelOverview::cityDestination, nullptr);
    EXPECT_FALSE(MoneyRed()) << "the counter stays red with no ticket on the board";
}
