#include "quiz/PlayFixture.h"

#include "core/GameState.h"
#include "core/Menu.h"
#include "core/Page_FrontPage.h"
#include "quiz/Page_TravelOverview.h"
#include "world/City.h"
#include "world/Connection.h"

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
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
