/*
 * Moves characters over the globe one frame at a time and checks how they walk, make room for each
 * other, go round obstacles and stand on route lines, then how the camera hides them and what a
 * tap on them does. Places are world positions on a globe of radius 6 around the origin, mostly
 * close to the point that faces the camera. Standing and Walking put a character there, Step runs
 * the frames, and the test reads the position, state or recorded calls. Tests that run several
 * cases at one place remove each case's character before the next, since a leftover one would push
 * the newcomer aside.
 */
#include "NPCFixture.h"

#include "world/Connection.h"
#include "world/ConnectionController.h"
#include "world/GeoManager.h"
#include "world/GeoSpot.h"

#include "globe/CameraController.h"
#include "globe/InputController.h"

#include "core/GameState.h"
#include "core/Menu.h"

#include "engine/base/Time.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Device.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"

#include <cmath>
#include <string>
#include <vector>

using namespace game;
using State = CharacterController::State;
using engine::Vec3;
namespace math = engine::math;

namespace {

// On the ground at latitude and longitude zero, since its length equals the globe's radius.
const Vec3 Front {0, 0, -6};
// Runs along the ground at Front. A point moved this way leaves the sphere slightly, so larger
// offsets are normalized and scaled back to 6.
const Vec3 East {1, 0, 0};

class NPCMoverTest : public NPCFixture {
protected:
    NPCMoverTest()
    {
        GameState::isPlaying = true;
        // Makes (960, 540) the middle of the screen, where the tap tests click.
        engine::Device::SetScreenSize(engine::Vec2(1920, 1080));
        Step(); // the tweens' owner starts
    }
    ~NPCMoverTest() override
    {
        // These registries are static and refer to things in the scene. This destructor runs
        // before the base fixture's, so they are emptied while the scene still exists.
        GeoManager::Reset();
        ConnectionController::listConnections.clear();
        InputController::Reset();
    }

    // A new character is disabled, so it is brought to IDLE first. Its target is set to the place
    // it stands on, which leaves it nowhere to walk.
    NPC& Standing(const std::string& name, Vec3 at, float radius = 0.1f)
    {
        NPC& npc = Make(name, radius);
        npc.SetAnimationState(State::IDLE);
        npc.PlaceAt(at);
        npc.walkTargetPos = at;
        return npc;
    }
    NPC& Walking(const std::string& name, Vec3 from, Vec3 to)
    {
        NPC& npc = Standing(name, from);
        npc.WalkTo(to);
        return npc;
    }
    // Looking at the globe's front from 20 units out, with a narrow view.
    engine::Camera& MakeCamera()
    {
        auto& eye = engine::SceneObject::Create("Globe Camera");
        eye.GetNode().SetPosition(Vec3(0, 0, -20));
        auto& camera = eye.AddComponent<engine::Camera>();
        camera.SetFieldOfView(10);
        // Taps on characters need this pointer, and a test that never calls MakeCamera gets no
        // reaction to them.
        CameraController::mainCamera = &camera;
        return camera;
    }
    // Joins two cities both ways, since a search for neighbours or lines may start at either end.
    // It does not enter the line in ConnectionController's list; a test that needs it there adds
    // it.
    Connection& Line(City& a, City& b)
    {
        auto& line = engine::SceneObject::Create("Line").AddComponent<Connection>();
        line.city1 = &a;
        line.city2 = &b;
        // The unit normal of the plane through both cities and the globe's centre, so it points
        // sideways from the route. The cities must not coincide or lie opposite each other, or the
        // cross product would be zero.
        line.right = math::Normalized(math::Cross(a.geopos.GetWorldPos(), b.geopos.GetWorldPos()));
        a.connections.push_back(&line);
        b.connections.push_back(&line);
        return line;
    }
};

} // namespace

TEST_F(NPCMoverTest, WalkersSpeedUpWithTheDistanceLeftAndFollowersWithTheGapToTheirNeighbour)
{
    // A walker's speed falls with the way left, from 0.5 at a distance of 1 to 0.3 at 0.1. A
    // follower ranges wider, from 0.2 up to 0.75.
    struct Case {
        bool follower;
        float dist;
        float speed;
    };
    const Case cases[] = {
        {false, 1, 0.5f}, {false, 0.2f, 0.4f}, {false, 0.1f, 0.3f}, {true, 0.3f, 0.5f}, {true, 0.2f, 0.2f}, {true, 1, 0.75f},
    };
    auto& neighbour = engine::SceneObject::Create("Neighbour").AddComponent<Collectible>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dist);
        NPC& npc = Walking("Walker", Front, Front + East * c.dist);
        if (c.follower) {
            // Being in this list is what makes the character a follower; the neighbour is assigned
            // by hand.
            FollowController::listFollowers.emplace_back(&npc);
            npc.closestNeighbour = &neighbour;
        }
        Step();
        EXPECT_NEAR(npc.walkSpeed, c.speed, 1e-5f);
        // The walk starts at x = 0 and runs along x, so after one frame x is the distance covered,
        // which is speed times the length of a frame.
        EXPECT_NEAR(npc.GetNode().Position().x, c.speed * RuntimeSetUp::FrameStep, 1e-4f);
        EXPECT_EQ(npc.GetAnimationState(), State::WALK);
        // Removal also takes the character out of the follower line, so the next case starts with
        // an empty line and a free spot.
        npc.DisappearInAPoof(true, true);
    }
}

TEST_F(NPCMoverTest, AWalkerThatPassesItsTargetStopsWhereItStood)
{
    NPC& npc = Walking("Walker", Front, Front + East * 0.004f); // one step is 0.005
    Step();
    EXPECT_FALSE(npc.isWalking);
    EXPECT_EQ(npc.GetAnimationState(), State::IDLE);
    // A step that would pass the target is dropped, not shortened. The character is still at its
    // start and not 0.004 further on.
    EXPECT_LT(math::Distance(npc.GetNode().Position(), Front), 1e-5f);
}

TEST_F(NPCMoverTest, OverlappingCharactersPartAndOnlyTheOneGatheredLaterMoves)
{
    NPC& first = Standing("First", Front);
    // The two centres are 0.05 apart while the radii add up to 0.2, so the characters overlap
    // deeply.
    NPC& second = Standing("Second", math::Normalized(Front + East * 0.05f) * 6.0f);
    const Vec3 secondAt = second.GetNode().Position();
    Step(20);
    // Asks for clear progress from 0.05 within twenty frames, not for the full separation of 0.2.
    EXPECT_GT(math::Distance(first.GetNode().Position(), second.GetNode().Position()), 0.07f);
    EXPECT_GT(math::Distance(first.GetNode().Position(), Front), 0.01f);
    // Compared exactly, because the second character must not be touched at all. The one created
    // first is the one that moves, so creation order does not decide who stays.
    EXPECT_EQ(second.GetNode().Position(), secondAt);
}

TEST_F(NPCMoverTest, StandingCharactersStepOutOfTheAvatarsWay)
{
    auto& avatar = MakeCharacter();
    avatar.GetNode().SetPosition(Front);
    // The up vector is the outward normal at Front, which keeps the avatar upright on the ground
    // while it faces the pole.
    avatar.GetNode().LookAt(Front + Vec3(0, 1, 0), Vec3(0, 0, -1)); // facing north
    NPCController::player = &avatar;
    // At 0.05 there is a direction in which to move apart. At 0 both stand on one point and there
    // is none, so the avatar's heading has to supply it.
    for (const float offset : {0.0f, 0.05f}) {
        SCOPED_TRACE(offset);
        NPC& npc = Standing("Bystander", math::Normalized(Front + East * offset) * 6.0f);
        npc.walkTargetPos = Front;
        Step();
        const Vec3 at = npc.GetNode().Position();
        // A single frame is enough to clear the avatar, unlike the gradual parting of two ordinary
        // characters.
        EXPECT_NEAR(math::Distance(at, Front), 0.2f, 0.01f);
        if (offset == 0) {
            EXPECT_GT(math::Dot(at - Front, avatar.GetNode().Forward()), 0.19f) << "ahead of the avatar";
        }
        npc.DisappearInAPoof(true, true);
    }
}

TEST_F(NPCMoverTest, WalkersGoRoundPropsAndSouvenirsButWalkOverQuestionSpots)
{
    struct Case {
        GeoSpot::Type type;
        bool diverted;
    };
    for (const Case c : {Case {GeoSpot::Type::SOUVENIR, true}, Case {GeoSpot::Type::PROPS, true}, Case {GeoSpot::Type::QSPOT, false}}) {
        SCOPED_TRACE(int(c.type));
        // Drops the spot of the previous case, so that only one type lies in the way at a time.
        GeoManager::Reset();
        GeoManager::AddOccupiedGeoSpot(GeoPos(Front), 0.1f)->type = c.type;
        // The straight way from half a unit on one side to half a unit on the other leads through
        // the middle of the spot.
        NPC& npc = Walking("Walker", math::Normalized(Front - East * 0.5f) * 6.0f, math::Normalized(Front + East * 0.5f) * 6.0f);
        // Begins above the starting distance of about 0.5, so the first frame already replaces it
        // with a measured value.
        float nearest = 1;
        // The limit on frames ends the loop even if the walker never gets past the spot; the check
        // after it then fails.
        for (int frame = 0; frame < 240 && npc.isWalking; ++frame) {
            Step();
            nearest = std::min(nearest, math::Distance(npc.GetNode().Position(), Front));
        }
        EXPECT_FALSE(npc.isWalking) << "arrived";
        if (c.diverted) {
            // The spot's radius is 0.1, and a small cut into its edge is allowed.
            EXPECT_GT(nearest, 0.09f);
        } else {
            EXPECT_LT(nearest, 0.01f);
        }
        npc.DisappearInAPoof(true, true);
    }
}

TEST_F(NPCMoverTest, WalkersStandOnARouteLineAndDropToTheGroundAwayFromIt)
{
    City& west = MakeCity("West", 0, -10);
    City& east = MakeCity("East", 0, 10);
    // Lifts both ends of the route 0.1 above the ground, so a point on the line is 6.1 from the
    // centre.
    west.geopos.altitude = east.geopos.altitude = 0.1f;
    Line(west, east);
    City& lone = MakeCity("Lone", 40, 40);
    struct Case {
        // Distance from the route, sideways along the ground.
        float away;
        const char* cities; // "city": the line is the city's; "trail": the player's previous cities'; "all"; "none"
        float height;
    };
    // Close to the line a character stands at the full height of 6.1; at 0.15 it is halfway down,
    // at 6.05; at 0.6 it is on the ground. The remaining rows keep the distance at 0.05 and change
    // only where the line can be found.
    const Case cases[] = {
        {0.05f, "city", 6.1f}, {0.15f, "city", 6.05f}, {0.6f, "city", 6}, {0.05f, "trail", 6.1f}, {0.05f, "all", 6.1f},
        {0.05f, "none", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cities) + " " + std::to_string(c.away));
        GameState::queuePrevCities.clear();
        ConnectionController::listConnections.clear();
        const std::string which = c.cities;
        City* city = &west;
        if (which == "trail") {
            // This city has no connections, so the line can only be found through the player's
            // previous cities.
            city = &lone;
            GameState::queuePrevCities = {&west, &east};
        } else if (which == "all" || which == "none") {
            // Without a city the search covers the global list, which was emptied above. It finds
            // the line for "all" and nothing for "none".
            city = nullptr;
            if (which == "all")
                ConnectionController::listConnections.push_back(west.connections.front());
        }
        // Both cities lie on the equator, so the line crosses here at y = 0 and y is the distance
        // from it.
        const Vec3 pos(0, c.away, -6);
        // With 0.6 the point itself lies about 6.03 from the centre. The expected 6 shows that it
        // is brought back to the ground and not just returned.
        EXPECT_NEAR(math::Length(NPCController::GetPointOnSurfaceOrConnection(pos, city)), c.height, 1e-3f);
    }
}

TEST_F(NPCMoverTest, TheCameraHidesCharactersBehindTheGlobeOrOutOfViewButNeverItsPartnersOrTheCitys)
{
    MakeCamera();
    City& here = MakeCity("Here", 0, 0);
    GameState::currentCity = &here;
    const Vec3 behind(0, 0, 6);
    // At latitude 30 the point is 3 units up. At that depth, about 15 units from the camera, a
    // view of 10 degrees reaches only about 1.3 units from its middle.
    const Vec3 above = GeoPos(30, 0).GetWorldPos();
    struct Case {
        const char* name;
        Vec3 at;
        bool hidden;
    };
    // The last three stand where they would be hidden, and each is kept visible for a different
    // reason set up below. The code below picks them by index, so the order of the rows matters.
    const Case cases[] = {
        {"InView", Front, false}, {"Behind", behind, true}, {"Above", above, true},
        {"Partner", behind, false}, {"Local", behind, false}, {"Active", above, false},
    };
    std::vector<NPC*> npcs;
    for (const Case& c : cases)
        npcs.push_back(&Standing(c.name, c.at));
    faces.current = npcs[3];
    npcs[4]->current_city = &here;
    Mission& active = faces.NewMission();
    GameState::activeMissions.Insert(&active);
    npcs[5]->currentMission = &active;
    // The partner starts out suspended, so the check has to wake it; merely not suspending it
    // would not pass.
    npcs[3]->Suspend();
    Step();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(npcs[i]->IsSuspended(), cases[i].hidden) << cases[i].name;
    // This global set holds the address of a record that goes away with the fixture.
    GameState::activeMissions.Clear();
}

TEST_F(NPCMoverTest, ATapOnACharacterInANeighbouringCitySelectsThatCityAndNeedsTheGlobeCamera)
{
    engine::SceneObject::Create("Input").AddComponent<InputController>();
    City& here = MakeCity("Here", 0, 10);
    City& next = MakeCity("Next", 0, 0);
    Line(here, next);
    GameState::currentCity = &here;
    NPC& npc = Standing("Neighbour", Front);
    npc.currentMission = &faces.NewMission();
    npc.current_city = &next;
    engine::InputScript script;
    // Schedules a click for the next frame and runs three frames, enough for it to take effect.
    // Input is applied before each Step under the number of the frame about to run, because Step
    // is what moves the counter on.
    const auto tap = [&] {
        script.Click(engine::Time::frameCount + 1, {960, 540});
        for (int i = 0; i < 3; ++i) {
            script.Apply(engine::Time::frameCount + 1);
            Step();
        }
    };
    tap();
    EXPECT_TRUE(faces.calls.empty()) << "no globe camera, no taps";
    MakeCamera();
    tap();
    // The mission of the character plays no part here: in a city next to the player's, the tap
    // goes to the city. The ticket is cancelled before the city is selected.
    EXPECT_EQ(faces.calls, (std::vector<std::string> {"CancelTicket", "SelectCity Next"}));
}

TEST_F(NPCMoverTest, ATapOnAButtonOverACharacterIsTheButtonsAlone)
{
    engine::SceneObject::Create("Input").AddComponent<InputController>();
    MakeCamera();
    City& here = MakeCity("Here", 0, 10);
    City& next = MakeCity("Next", 0, 0);
    Line(here, next);
    GameState::currentCity = &here;
    NPC& npc = Standing("Neighbour", Front);
    npc.currentMission = &faces.NewMission();
    npc.current_city = &next;
    // A bubble's button over the character; the bubble's closing plays on after the click.
    auto& ui = engine::SceneObject::Create("UI");
    ui.AddComponent<engine::UiRoot>();
    auto& ok = engine::SceneObject::Create("BTN_OK", &ui.GetNode());
    // Large enough to cover the middle of the screen, where both the character and the click are.
    ok.AddComponent<engine::Widget>().SetSize({1000, 1000});
    int clicks = 0;
    ok.AddComponent<engine::Button>().onClick.Add([&] { ++clicks; });
    engine::InputScript script;
    script.Click(engine::Time::frameCount + 1, {960, 540});
    for (int i = 0; i < 3; ++i) {
        script.Apply(engine::Time::frameCount + 1);
        Step();
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(faces.calls.empty()) << "the character under the button is not tapped";
    // The UI keeps static state, which would otherwise reach into the next test.
    engine::UiEvents::Reset();
    engine::UiRoot::Reset();
    engine::Button::Reset();
}

TEST_F(NPCMoverTest, ATapOnACharacterRunsTheFirstReactionThatApplies)
{
    // The first row names the language column, the rest are templates with numbered slots. "Far"
    // has a translation, so its city appears as "Faraway", while names without a row, such as
    // "Giver" and "Shut Region", appear unchanged.
    engine::Localization::Load({{"key", "en"}, {"i_am_x_unlock_y", "{0} unlock {1}"}, {"sleeping_come_back_in_x", "back in {0}"},
        {"i_am_x_come_to_y_to_get_z", "{0} at {1} gives {2}"}, {"i_am_x_come_to_y", "{0} at {1}"}, {"Far", "Faraway"}});
    auto& menuObject = engine::SceneObject::Create("Menu");
    menuObject.SetActive(false);
    Menu::instance = &menuObject.AddComponent<Menu>();
    Menu::SetState(Menu::State::Overview_Travel);
    auto& rig = engine::SceneObject::Create("Rig");
    rig.SetActive(false);
    CameraController::instance = &rig.AddComponent<CameraController>();
    CameraController::instance->cameraGeoPos = GeoPos(Front);
    City& here = MakeCity("Here", 0, 0);
    City& far = MakeCity("Far", 40, 100);
    City& locked = MakeCity("Shut", -40, 100, false);
    GameState::currentCity = &here;
    // Only has to be a pointer that is not null. No ItemType lives at that address, so nothing may
    // be read through it.
    ItemType* reward = reinterpret_cast<ItemType*>(&faces);

    // Each value changes one condition of a common starting point: a turned-down character with an
    // idle mission, in an open city that is neither the player's nor next to it, with the camera
    // above.
    enum class Setup { Talking, NoMission, InProgress, Active, Locked, Failed, Reward, Plain, Here, HereTravelling, FarCamera };
    struct Case {
        Setup setup;
        std::vector<std::string> calls;
        const char* text;
    };
    // Every tap cancels the ticket first, even when nothing else follows. The reactions after it
    // exclude each other, so no row expects more than one.
    const Case cases[] = {
        {Setup::Talking, {"CancelTicket", "OnBubble"}, ""},
        {Setup::NoMission, {"CancelTicket"}, ""},
        {Setup::FarCamera, {"CancelTicket"}, ""},
        {Setup::InProgress, {"CancelTicket", "OnClick"}, ""},
        {Setup::Active, {"CancelTicket", "OpenMissionStatus"}, ""},
        {Setup::Locked, {"CancelTicket", "OpenMissionShortInfo"}, "[008000]Giver[-] unlock [FF0000]Shut Region[-]"},
        {Setup::Failed, {"CancelTicket", "OpenMissionShortInfo turning"}, "back in 05:00"},
        {Setup::Reward, {"CancelTicket", "OpenMissionShortInfo turning"}, "[008000]Giver[-] at [FF0000]Faraway[-] gives \n\n\n@P\n"},
        {Setup::Plain, {"CancelTicket", "OpenMissionShortInfo turning"}, "[008000]Giver[-] at [FF0000]Faraway[-]"},
        {Setup::Here, {"CancelTicket", "BeginApproach"}, ""},
        {Setup::HereTravelling, {"CancelTicket"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.setup));
        faces.calls.clear();
        faces.lastText.clear();
        faces.current = nullptr;
        faces.travelling = c.setup == Setup::HereTravelling;
        // The opposite side of the globe, from where a tap on this character gets no reaction
        // beyond the cancelled ticket.
        CameraController::instance->cameraGeoPos = GeoPos(c.setup == Setup::FarCamera ? -Front : Front);
        NPC& npc = Standing("Giver", Front);
        Mission& mission = faces.NewMission();
        MissionRecord& record = RecordedFaces::Of(mission);
        npc.currentMission = c.setup == Setup::NoMission ? nullptr : &mission;
        npc.current_city = c.setup == Setup::Locked ? &locked : &far;
        npc.rejected = true;
        if (c.setup == Setup::Talking)
            faces.current = &npc;
        record.in_progress = c.setup == Setup::InProgress;
        // Being in the active set and being in progress are separate conditions: the first opens
        // the mission's status, the second passes the click on to the mission.
        if (c.setup == Setup::Active)
            GameState::activeMissions.Insert(&mission);
        // Five minutes ahead, which the text shows as 05:00.
        if (c.setup == Setup::Failed)
            record.failedUntil = engine::WallClock::Now().AddSeconds(300);
        if (c.setup == Setup::Reward)
            record.reward = reward;
        if (c.setup == Setup::Here || c.setup == Setup::HereTravelling)
            npc.current_city = &here;

        // Called directly, so neither the camera's picking nor the input controller takes part.
        NPCController::OnClickInfo(npc);
        EXPECT_EQ(faces.calls, c.calls);
        EXPECT_EQ(faces.lastText, c.text);
        // Only a tap that begins an approach clears the mark. While the player is travelling no
        // approach begins and the mark stays.
        EXPECT_EQ(npc.rejected, c.setup != Setup::Here);
        if (c.setup == Setup::Failed) {
            // The character passes through the skin change first and sleeps after it, so sleep is
            // still only the next state here.
            EXPECT_EQ(npc.GetAnimationState(), State::SKINCHANGE);
            EXPECT_EQ(npc.GetNextAnimationState(), State::SLEEP);
        }
        GameState::activeMissions.Clear();
        npc.DisappearInAPoof(true, true);
    }
}
