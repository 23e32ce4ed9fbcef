#include "quiz/Page_Travel.h"
#include "quiz/Page_TravelOverview.h"

#include "ShippedGame.h"
#include "TestRuntime.h"

#include "characters/CharacterController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/SpeechBubble.h"
#include "core/Hook.h"
#include "core/Page_FrontPage.h"
#include "core/ShopHooks.h"
#include "globe/AutoButton.h"
#include "progression/Achievement.h"
#include "world/City.h"
#include "world/Connection.h"

#include "engine/base/WallClock.h"
#include "engine/render/Camera.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace game;

namespace {

class CountingShop final : public ShopHooks {
public:
    void OpenCoinMenu() override { ++coinMenus; }
    void OpenTokenMenu() override { ++tokenMenus; }
    void MakeDailyGiftReady(bool) override {}
    int coinMenus = 0;
    int tokenMenus = 0;
};

// The shipped game on the board at Denver: its region open, its web drawn, the camera over it.
class Travel : public TestRuntime {
protected:
    Travel()
    {
        RegisterGameComponents();
        StartShippedGame(Runtime().Scenes());
        for (int frame = 0; frame < 600 && !(Loader::isReady && Menu::IsState(Menu::State::FrontPage)); ++frame)
            Step();
        RegionController::FindRegion("USA")->unlocked = true;
        denver = CityController::FindCityByName("Denver");
        GameState::SetCurrentCity(*denver);
        GameState::SetMoney(5000);
        // Stars to spare before the next level: a complete level would send the arrival to the level-up.
        GameState::SetLevel(2);
        GameState::SetStars(GameState::GetNumTotalStarsBeforeThisLevel() + 3);
        GameState::showConnections = true;
        GameState::canGlobeBeRotated = true;
        ConnectionController::StartWebTransformation(true, 1);
        ConnectionController::SnapWebToTarget();
        LookAt(*denver);
        Menu::SetState(Menu::State::Overview_Travel);
        Step();
        Hook<ShopHooks>::Set(&shop);
    }
    ~Travel() override
    {
        runtime.reset();
        ResetGameStatics();
    }

    static void LookAt(const City& city) { CameraController::SetGeoPos(city.geopos.GetElevated(2.5f)); }
    static City& CityNamed(const char* name) { return *CityController::FindCityByName(name); }
    static Page_TravelOverview& Board() { return *Page_TravelOverview::instance; }

    // Frames until the walk hands over to the arrival checks; -1 when it never does.
    // The walk hands over to the arrival checks, which may end on the board within the same frame.
    static bool Arrived()
    {
        return !Page_Travel::IsTravelling()
            && (Menu::IsState(Menu::State::CityArrival) || Menu::IsState(Menu::State::Overview_Travel));
    }

    int WalkToArrival(int maxFrames = 3000)
    {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Step();
            if (Arrived())
                return frame;
        }
        return -1;
    }

    City* denver = nullptr;
    CountingShop shop;
};

} // namespace

TEST_F(Travel, ACityTapOpensATicketOnlyWhereTheBoardsRulesAllowIt)
{
    City& dallas = CityNamed("Dallas");
    Connection* toDallas = denver->GetConnectionTo(dallas);
    ASSERT_NE(toDallas, nullptr);
    ASSERT_LE(toDallas->step, 1);
    ASSERT_EQ(denver->GetConnectionTo(CityNamed("Chicago")), nullptr);

    struct Case {
        const char* what;
        const char* city;
        std::function<void()> arrange;
        bool opens;
    };
    const Case cases[] = {
        {"a drawn neighbour near the camera", "Dallas", [] {}, true},
        {"a city with no direct line", "Chicago", [] {}, false},
        {"a line drawn faded (step 2)", "Dallas", [&] { toDallas->step = 2; }, false},
        {"the camera more than 3 units away", "Dallas", [] { LookAt(CityNamed("Paris")); }, false},
        {"another screen is up", "Dallas", [] { Menu::SetState(Menu::State::Pause); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu::SetState(Menu::State::Overview_Travel);
        LookAt(*denver);
        toDallas->step = 1;
        Step();
        c.arrange();
        Board().OnCityClicked(CityNamed(c.city));
        EXPECT_EQ(Page_TravelOverview::cityDestination != nullptr, c.opens);
        EXPECT_EQ(Page_TravelOverview::IsBuyButtonEnabled(), c.opens);
        if (c.opens) {
            EXPECT_EQ(Page_TravelOverview::ticketBuyPrice, toDallas->cost);
            EXPECT_EQ(Page_TravelOverview::connectionSelected, toDallas);
        }
        Page_TravelOverview::timeSinceCityClick = 1;
        Board().OnCancelTicket();
    }
}

// A continued game lands on the board with no city tapped: the ticket shows, titled all the same.
TEST_F(Travel, TheTicketCarriesItsHeaderBeforeAnyCityIsTapped)
{
    const engine::Label* header = Board().labelTicketHeader.Get();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(engine::Localization::Get("ticket"), "ticket") << "no translation of the header";
    EXPECT_EQ(header->Text(), engine::Localization::Get("ticket"));
}

TEST_F(Travel, TheOpenTicketFollowsTheCoinsAndACancelRightAfterTheTapIsIgnored)
{
    City& dallas = CityNamed("Dallas");
    const int cost = denver->GetConnectionTo(dallas)->cost;
    ASSERT_GT(cost, 0);
    dallas.timeWhenReadyAgain = engine::WallClock::Now().AddSeconds(-60);
    GameState::SetMoney(cost - 1);
    Board().OnCityClicked(dallas);
    AutoButton* buy = Board().btnBuy->GetComponent<AutoButton>();
    EXPECT_FALSE(buy->isAvailable);
    EXPECT_FALSE(Page_TravelOverview::CanAffordToTravel());

    GameState::SetMoney(cost);
    Step();
    ASSERT_TRUE(Page_TravelOverview::IsBuyButtonEnabled());
    EXPECT_TRUE(Page_TravelOverview::ticketBuyIsReady);
    EXPECT_TRUE(buy->isAvailable);

    // Opened with the coins, then spent elsewhere.
    Page_TravelOverview::timeSinceCityClick = 1;
    Board().OnCancelTicket();
    Board().OnCityClicked(dallas);
    EXPECT_TRUE(buy->isAvailable);
    GameState::SetMoney(0);
    Step();
    EXPECT_FALSE(buy->isAvailable);

    // A buy without the coins opens the coin offer instead.
    Step(30);
    Board().OnBuyTicket();
    EXPECT_EQ(shop.coinMenus, 1);
    EXPECT_TRUE(Menu::IsState(Menu::State::Overview_Travel));

    Page_TravelOverview::timeSinceCityClick = 0;
    Board().OnCancelTicket();
    EXPECT_EQ(Page_TravelOverview::cityDestination, &dallas);
    Step(20);
    Board().OnCancelTicket();
    EXPECT_EQ(Page_TravelOverview::cityDestination, nullptr);
    EXPECT_FALSE(Page_TravelOverview::IsBuyButtonEnabled());

    // A ticket opened while the destination's cooldown runs closes by itself when it ends.
    dallas.timeWhenReadyAgain = engine::WallClock::Now().AddSeconds(30);
    Board().OnCityClicked(dallas);
    Step(20);
    EXPECT_EQ(Page_TravelOverview::cityDestination, &dallas);
    engine::WallClock::SetFixed(engine::WallClock::Now().AddSeconds(60));
    Step();
    EXPECT_EQ(Page_TravelOverview::cityDestination, nullptr);
}

// Characters' thought bubbles drift across the screen with the globe: one passing over the open ticket
// leaves the buy button its taps.
TEST_F(Travel, AThoughtBubbleOverTheTicketLeavesItsButtonTheTap)
{
    City& dallas = CityNamed("Dallas");
    dallas.timeWhenReadyAgain = engine::WallClock::Now().AddSeconds(-60);
    Board().OnCityClicked(dallas);
    NPC& npc = *NPCController::CreateNPC(*NPCController::FindNPCInfoByName("Baker"));
    SpeechBubble* thought = SpeechBubble::CreateNewThoughtBubble(npc);
    ASSERT_NE(thought, nullptr);
    thought->Open(npc, "A thought", false, false);
    Step(30);
    // The title page closes behind the board; its start button takes taps until it is gone.
    for (int frame = 0; frame < 120 && Page_FrontPage::instance->Object().ActiveSelf(); ++frame)
        Step();
    ASSERT_FALSE(Page_FrontPage::instance->Object().ActiveSelf());
    ASSERT_TRUE(Page_TravelOverview::IsBuyButtonEnabled());
    const engine::Node& buy = Board().btnBuy->GetNode();
    // A finger's pixel on the button, a little off its middle.
    const engine::Vec2 middle = engine::UiRoot::Main()->WorldToScreen(buy.Position());
    const engine::Vec2 at {std::round(middle.x) + 3, std::round(middle.y) + 2};
    const auto tapped = [&] {
        const engine::Widget* hit = engine::UiEvents::HitTest(at);
        return hit ? hit->GetNode().Path() : std::string("nothing");
    };
    ASSERT_TRUE(engine::UiEvents::HitTest(at) && engine::UiEvents::HitTest(at)->GetNode().IsChildOf(buy)) << tapped();

    thought->GetNode().SetPosition(buy.Position());
    const auto widgets = thought->Object().GetComponentsInChildren<engine::Widget>();
    ASSERT_TRUE(std::ranges::any_of(widgets, [&](const engine::Widget* w) { return w->TakesHits() && w->ContainsScreenPoint(at); }))
        << "the bubble lies over the button";
    EXPECT_TRUE(engine::UiEvents::HitTest(at)->GetNode().IsChildOf(buy)) << tapped() << " took the tap";
}

TEST_F(Travel, TheRoundSignShowsTheCooldownOrAFinishedRoundOfACompleteCity)
{
    const auto now = engine::WallClock::Now();
    struct Case {
        bool ready, complete, roundDone, wanted;
    };
    const Case cases[] = {
        {false, false, false, true},  // the cooldown runs: its timer
        {false, true, true, true},
        {true, false, false, false},  // ready, rounds left: nothing
        {true, false, true, false},
        {true, true, false, false},   // complete, the round not waiting for continue
        {true, true, true, true},     // complete and waiting: its percentage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ready) + std::to_string(c.complete) + std::to_string(c.roundDone));
        denver->timeWhenReadyAgain = c.ready ? now.AddSeconds(-60) : now.AddSeconds(600);
        Page_TravelOverview::isCityComplete = c.complete;
        Page_TravelOverview::isRoundDone = c.roundDone;
        EXPECT_EQ(Page_TravelOverview::WantsRoundSign(*denver), c.wanted);
    }
}

TEST_F(Travel, BuyingPaysMovesTheCurrentCityAtOnceAndTheWalkArrivesWithItsKilometres)
{
    City& dallas = CityNamed("Dallas");
    const Connection& line = *denver->GetConnectionTo(dallas);
    const int money = GameState::GetMoney();
    const int km = GameState::currentPlayerKM;
    const int visits = dallas.numVisits;
    Board().OnCityClicked(dallas);
    Step(30); // the buy panel's opening
    Board().OnBuyTicket();

    EXPECT_TRUE(Menu::IsState(Menu::State::Travel));
    EXPECT_EQ(GameState::GetMoney(), money - line.cost);
    EXPECT_EQ(GameState::currentCity, &dallas);
    EXPECT_EQ(Page_Travel::cityDeparture, denver);
    // The board stays up during the walk, so the itinerary ticket does.
    EXPECT_TRUE(Board().Object().ActiveSelf());

    ASSERT_GT(WalkToArrival(), 0);
    EXPECT_FALSE(Page_Travel::IsTravelling());
    EXPECT_EQ(Page_Travel::cityDeparture, nullptr);
    const int booked = GameState::currentPlayerKM - km;
    EXPECT_GE(booked, line.km);
    EXPECT_EQ(booked, int(std::lround(Page_Travel::travelProgress * float(line.km))));
    EXPECT_GE(dallas.numVisits, visits + 2) << "the walk counts the visit, each pass of the arrival checks once more";
    EXPECT_EQ(GameState::queuePrevCities.back(), &dallas);
    const engine::Vec3 avatar = Page_Travel::pivotAvatarStatic->GetNode().Position();
    EXPECT_LT(engine::math::Length(avatar - dallas.geopos.GetWorldPos()), 0.2f);
}

TEST_F(Travel, TheWalkCruisesAtOneAndAHalfAndSlowsOverTheLastNineUnits)
{
    struct Case {
        float remaining, speed;
    };
    for (const Case& c : {Case {16, 1.5f}, Case {9, 1.5f}, Case {4, 1}, Case {1, 0.5f}, Case {0.1f, 0.5f}, Case {0, 0.5f}})
        EXPECT_FLOAT_EQ(Page_Travel::SpeedFor(c.remaining, Page_Travel::CruiseSpeed), c.speed) << c.remaining;

    // A long journey with no line (the developer tools' kind): free, worth its distance in km.
    City& sydney = CityNamed("Sydney");
    const float dist = denver->geopos.GetDistTo(sydney.geopos);
    ASSERT_GT(dist, 12);
    const int money = GameState::GetMoney();
    Page_Travel::InitiateTravelSequence(sydney);
    // The departure's speed may pass the cruise; it lasts until the first frame.
    EXPECT_GT(Page_Travel::travelSpeed, Page_Travel::CruiseSpeed);
    EXPECT_EQ(GameState::GetMoney(), money);
    EXPECT_EQ(Page_Travel::travelDistanceKM, int(std::lround(dist * 1000)));
    float last = Page_Travel::CruiseSpeed;
    while (Page_Travel::IsTravelling() && Menu::IsState(Menu::State::Travel)) {
        Step();
        const float remaining = dist * (1 - Page_Travel::travelProgress);
        EXPECT_LE(Page_Travel::travelSpeed, last + 1e-5f);
        EXPECT_GE(Page_Travel::travelSpeed, Page_Travel::MinSpeed);
        if (remaining > 9.1f) {
            EXPECT_FLOAT_EQ(Page_Travel::travelSpeed, Page_Travel::CruiseSpeed);
        }
        last = Page_Travel::travelSpeed;
    }
    // So many kilometres meet locks' objectives, whose stamps the arrival checks hand over to.
    EXPECT_TRUE(Arrived() || Menu::IsState(Menu::State::RegionUnlock));
}

// Two cities at one point once divided by a zero distance: the walk now ends on its first frame.
TEST_F(Travel, AJourneyOfLengthZeroEndsOnTheFirstFrameAndBooksNothing)
{
    City& dallas = CityNamed("Dallas");
    dallas.geopos = denver->geopos;
    const int km = GameState::currentPlayerKM;
    const int travelled = GameState::distTravelled;
    engine::Log::Capture log;
    Page_Travel::InitiateTravelSequence(dallas);
    EXPECT_EQ(WalkToArrival(1), 1);
    EXPECT_EQ(GameState::currentPlayerKM, km);
    EXPECT_EQ(GameState::distTravelled, travelled);
    EXPECT_TRUE(std::isfinite(Page_Travel::travelProgress));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The pole is the one city where north has no direction: the spot, the walks there and away, and the camera
// above it must all stay numbers.
TEST_F(Travel, TheWalksToAndFromThePoleAndTheCameraAboveItStayFinite)
{
    const auto finite = [](const engine::Node& node) {
        const engine::Vec3 p = node.Position();
        const engine::Quat q = node.Rotation();
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.x)
            && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    };
    City& pole = CityNamed("North Pole");
    ASSERT_EQ(pole.region, RegionController::FindRegion("Arctic"));
    EXPECT_TRUE(pole.country.empty());
    EXPECT_TRUE(finite(pole.GetNode()));

    City& longyearbyen = CityNamed("Longyearbyen");
    City& qaanaaq = CityNamed("Qaanaaq");
    ASSERT_NE(pole.GetConnectionTo(longyearbyen), nullptr);
    GameState::SetCurrentCity(longyearbyen);
    engine::Log::Capture log;
    const int visits = pole.numVisits;
    for (City* to : {&pole, &qaanaaq}) {
        SCOPED_TRACE(to->Object().Name());
        Page_Travel::InitiateTravelSequence(*to);
        int frame = 0;
        for (; frame < 3000 && Page_Travel::IsTravelling() && Menu::IsState(Menu::State::Travel); ++frame) {
            Step();
            ASSERT_TRUE(finite(Page_Travel::pivotAvatarStatic->GetNode())) << "frame " << frame;
            ASSERT_TRUE(finite(engine::Camera::Main()->GetNode())) << "frame " << frame;
        }
        EXPECT_LT(frame, 3000);
        EXPECT_FALSE(Page_Travel::IsTravelling());
        const engine::Vec3 avatar = Page_Travel::pivotAvatarStatic->GetNode().Position();
        EXPECT_LT(engine::math::Length(avatar - to->geopos.GetWorldPos()), 0.2f);
        Menu::SetState(Menu::State::Overview_Travel);
        Step();
    }
    EXPECT_GT(pole.numVisits, visits);
    EXPECT_EQ(Achievement::FindAchievementByCategory(Achievement::Category::TOP_OF_THE_WORLD)->GetProgress(), 1);

    LookAt(pole);
    Step(60);
    EXPECT_TRUE(finite(engine::Camera::Main()->GetNode()));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}
