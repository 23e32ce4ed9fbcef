/*
 * Checks the line of followers behind the avatar: where a slot lies on the trail of cities, when a
 * follower starts or stops walking, what the line answers about its members, and how the company
 * reacts together. The line, the trail, the menu and the hooks are static state, so the fixture
 * sets up what a test needs, and tests with a table of cases empty the line or the trail before
 * each one. Spots are longitudes on the equator, which turns distances along the trail into sums
 * of radii.
 */
#include "CharacterFixture.h"
#include "RecordingCutScenes.h"

#include "characters/Entourage.h"
#include "characters/FollowController.h"
#include "characters/Item.h"
#include "characters/ItemType.h"
#include "characters/NPC.h"

#include "globe/Globe.h"

#include "world/City.h"
#include "world/GeoPos.h"
#include "world/TravelBoardHooks.h"

#include "core/Hook.h"

#include "engine/base/Math.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <optional>

using namespace game;
using engine::Vec3;
using State = CharacterController::State;

namespace {

// Degrees of longitude along the equator per globe unit of arc.
constexpr float DegPerUnit = 360 / GeoPos::GreatCircle;

// Counts the calls a follower gets. WalkTo still runs the base version, so walking state and
// target come out as usual, but Idle does not, so a follower that stops walking was stopped by the
// caller and not in here.
class Walker : public Collectible {
public:
    void Idle() override { ++idles; }
    void WalkTo(Vec3 pos) override
    {
        ++walks;
        Collectible::WalkTo(pos);
    }
    int idles = 0;
    int walks = 0;
};

class ItemWalker : public Item {
public:
    void WalkTo(Vec3 pos) override
    {
        ++walks;
        Collectible::WalkTo(pos);
    }
    int walks = 0;
};

// Its answers are fixed except for progress, which a test sets directly. IsTravelling stays false
// even in the travel cases, so these rest on the menu state and progress alone.
class Travel final : public TravelBoardHooks {
public:
    City* CityDestination() override { return nullptr; }
    bool IsBuyButtonEnabled() override { return false; }
    City* CityDeparture() override { return nullptr; }
    float TravelProgress() override { return progress; }
    void HideBuyButton() override {}
    bool IsCenterButtonShown() override { return false; }
    void CancelTicket() override {}
    void SelectCity(City&) override {}
    bool IsTravelling() override { return false; }
    float progress = 0;
};

Vec3 OnEquator(float lon, float height = 0) { return GeoPos(0, lon, height).GetWorldPos(); }

class FollowControllerTest : public CharacterFixture {
protected:
    FollowControllerTest()
    {
        Hook<TravelBoardHooks>::Set(&travel);
        Hook<CutSceneHooks>::Set(&cutScenes);
        auto& menu = engine::SceneObject::Create("Menu");
        menu.SetActive(false);
        Menu::instance = &menu.AddComponent<Menu>();
        avatar = &MakeInactive<CharacterController>("Avatar", OnEquator(0));
        NPCController::player = avatar;
    }
    ~FollowControllerTest() override
    {
        // The hooks point at members of this fixture, and the destructor body runs before those
        // members are destroyed, so neither hook outlives its target.
        Hook<TravelBoardHooks>::Reset();
        Hook<CutSceneHooks>::Reset();
        Globe::Reset();
    }

    template <class T>
    T& MakeInactive(const std::string& name, Vec3 at)
    {
        auto& object = engine::SceneObject::Create(name);
        object.SetActive(false);
        object.GetNode().SetPosition(at);
        return object.AddComponent<T>();
    }

    // Unlike MakeInactive, leaves the object active and appends it to the line, so the order of
    // calls is the order of the line. The radius is set before joining because slot spacing and
    // walking distances depend on it.
    template <class T = Walker>
    T& MakeFollower(Vec3 at, float radius = 0.1f)
    {
        auto& object = engine::SceneObject::Create("Follower");
        object.GetNode().SetPosition(at);
        T& follower = object.template AddComponent<T>();
        follower.radius = radius;
        FollowController::listFollowers.emplace_back(follower);
        return follower;
    }

    City& MakeCity(float lon)
    {
        City& city = MakeInactive<City>("City", OnEquator(lon));
        city.geopos = GeoPos(0, lon);
        return city;
    }

    // Cities at the given longitudes, oldest first; the last is where the player stands.
    void MakeTrail(const std::vector<float>& lons)
    {
        for (const float lon : lons)
            GameState::queuePrevCities.push_back(&MakeCity(lon));
        // An empty trail has no back(), so the current city becomes null; the case without a trail
        // relies on that.
        GameState::currentCity = GameState::queuePrevCities.empty() ? nullptr : GameState::queuePrevCities.back();
    }

    void MakeController()
    {
        engine::SceneObject::Create("Followers").AddComponent<FollowController>();
    }

    Travel travel;
    RecordingCutScenes cutScenes;
    CharacterController* avatar = nullptr;
};

void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what)
{
    EXPECT_NEAR(engine::math::Distance(actual, expected), 0, 1e-3f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Along the trail means along the chord of its piece: within a few degrees of the surface's west.
void ExpectWestAt(Vec3 facing, float lon)
{
    EXPECT_NEAR(engine::math::Length(facing), 1, 1e-4f);
    // 0.995 allows about 5.7 degrees. The chord from 0 to -10 is parallel to the surface at -5,
    // and the reference chord from -10 to -11 to the surface at -10.5, so at the far end of that
    // piece they differ by 5.5 degrees and still pass.
    EXPECT_GT(engine::math::Dot(facing, engine::math::Normalized(OnEquator(lon - 1) - OnEquator(lon))), 0.995f)
        << "(" << facing.x << ", " << facing.y << ", " << facing.z << ")";
}

TEST_F(FollowControllerTest, SlotsLieAlongTheTrailFromTheAvatarsEnd)
{
    // The avatar's radius of 0.1 plus the first follower's gives slot 0, and each further slot
    // adds the radii of both neighbours. With 0.2 and 0.1, slot 0 is at 0.3 and slot 1 at 0.6;
    // past the last follower each slot adds twice its radius, so slot 4 is at 0.6 + 3 * 0.2 = 1.2,
    // already on the second piece of the trail.
    struct Case {
        const char* name;
        std::vector<float> radii; // the followers'
        Menu::State state;
        float progress;
        int slot;
        float lon; // of the slot, on the equator
    };
    // The trail runs west from the city at 0 through -10 to -20; during the walk the avatar is at 3.
    const Case cases[] = {
        {"slot 0 behind the avatar", {0.1f, 0.1f}, Menu::State::Overview_Travel, 0, 0, -0.2f * DegPerUnit},
        {"slot 1", {0.1f, 0.1f}, Menu::State::Overview_Travel, 0, 1, -0.4f * DegPerUnit},
        {"slot 2, the end of the line", {0.1f, 0.1f}, Menu::State::Overview_Travel, 0, 2, -0.6f * DegPerUnit},
        {"radii add up: 0.1 + 0.2", {0.2f, 0.1f}, Menu::State::Overview_Travel, 0, 0, -0.3f * DegPerUnit},
        {"past the line the last follower leads", {0.2f, 0.1f}, Menu::State::Overview_Travel, 0, 4,
            -1.2f * DegPerUnit},
        {"a negative slot is at the start", {0.1f}, Menu::State::Overview_Travel, 0, -3, 0},
        {"travel before the walk begins", {}, Menu::State::Travel, 0, 0, -0.2f * DegPerUnit},
        {"travel once the walk has begun", {}, Menu::State::Travel, 0.5f, 0, 3 - 0.2f * DegPerUnit},
        {"progress outside the travel state", {}, Menu::State::Overview_Travel, 0.5f, 0, -0.2f * DegPerUnit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowController::Reset();
        GameState::queuePrevCities.clear();
        MakeTrail({-20, -10, 0});
        // Followers stand a quarter of the globe away from the trail, so the slots can come only
        // from their radii, not from where they are.
        for (const float radius : c.radii)
            MakeFollower(OnEquator(90), radius);
        Menu::SetState(c.state);
        travel.progress = c.progress;
        // The avatar also stands at 3 in the case with progress outside the travel state, yet that
        // slot is counted from the city at 0: it takes both the state and progress to start the
        // trail at the avatar.
        avatar->GetNode().SetPosition(OnEquator(c.progress > 0 ? 3 : 0));

        Vec3 facing {0, 0, 0};
        ExpectNear(FollowController::GetPositionInFollowerLine(c.slot, facing), OnEquator(c.lon), "slot");
        ExpectWestAt(facing, c.lon);
    }
}

TEST_F(FollowControllerTest, ASlotPastTheTrailClampsAtItsLastPointAndASinglePointLeavesTheFacing)
{
    struct Case {
        const char* name;
        std::vector<float> trail; // oldest first
        int slot;
        float lon;    // of the slot
        bool faces;   // west along the last piece; else the caller's facing is kept
    };
    // The arc of slot 0 with no followers. A trail of just this length checks the boundary, where
    // the slot must still face along the last piece; slot 10 would need 11 * 0.2 = 2.2 units,
    // about 21 degrees, on a trail of 10.
    const float slot0 = -0.2f * DegPerUnit;
    const Case cases[] = {
        {"past the end of two points", {-10, 0}, 10, -10, true},
        {"exactly at the end", {slot0, 0}, 0, slot0, true},
        {"one point", {0}, 3, 0, false},
        {"no trail stands at the avatar", {}, 1, 0, false},
    };
    // Points along the globe's axis, at right angles to west everywhere on the equator, so a kept
    // facing cannot be confused with a computed one.
    const Vec3 kept {0, 1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState::queuePrevCities.clear();
        MakeTrail(c.trail);
        Vec3 facing = kept;
        ExpectNear(FollowController::GetPositionInFollowerLine(c.slot, facing), OnEquator(c.lon), "slot");
        if (c.faces) {
            ExpectWestAt(facing, c.lon);
        } else {
            EXPECT_EQ(facing, kept);
        }
    }
}

TEST_F(FollowControllerTest, APlacedPivotStandsRaisedAtItsSlotLookingAlongTheTrailUpright)
{
    MakeTrail({-20, -10, 0});
    MakeFollower(OnEquator(90));
    auto& pivot = engine::SceneObject::Create("Pivot").GetNode();
    FollowController::PlacePivotInFollowerLine(1, pivot, 0.5f);

    const float lon = -0.4f * DegPerUnit;
    ExpectNear(pivot.Position(), OnEquator(lon, 0.5f), "raised along the radius");
    EXPECT_GT(engine::math::Dot(pivot.Up(), engine::math::Normalized(OnEquator(lon))), 0.999f) << "upright";
    ExpectWestAt(pivot.Forward(), lon);
}

// A point at sea-level chord distance s from the avatar at (0, 0, -6), raised by height.
Vec3 AtChord(float s, float height)
{
    // A chord s on a circle of radius 6 spans the angle 2 * asin(s / 12); s = 1 gives about 9.6
    // degrees. Height only scales the result, so the angle, and with it the sea-level distance,
    // stays the same.
    const float theta = 2 * std::asin(s / 12);
    return Vec3(std::sin(theta), 0, -std::cos(theta)) * (GeoPos::earthRadius + height);
}

TEST_F(FollowControllerTest, AFollowerStartsPast1Point3RadiiStopsUnder1Point1AndKeepsWhatItDoesBetween)
{
    // The gap runs from the avatar's edge to the follower's centre. With radius 0.1 a standing
    // follower starts beyond 0.13 and a walking one stops below 0.11; in between it keeps its
    // state, so small changes in distance do not make it flicker. WalkTo and Idle are expected
    // only on a change: at gap 2.0 an already walking follower gets neither.
    struct Case {
        float gap; // from the avatar's edge, in the follower's radii
        bool walking;
        float height;
        bool walksAfter;
        int walks;
        int idles;
    };
    const Case cases[] = {
        {1.4f, false, 0, true, 1, 0},
        {1.2f, false, 0, false, 0, 0},
        {1.2f, true, 0, true, 0, 0},
        {1.0f, true, 0, false, 0, 1},
        {1.0f, false, 0, false, 0, 0},
        {2.0f, true, 0, true, 0, 0},
        {1.2f, false, 0.4f, false, 0, 0}, // on a hill: measured at sea level
        {1.4f, false, 0.4f, true, 1, 0},
    };
    MakeController();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << (c.walking ? " walking" : " standing") << " height "
                                        << c.height);
        // Drops the entry of the follower destroyed at the end of the previous case before the
        // next Step goes through the line.
        FollowController::listFollowers.clear();
        Walker& follower = MakeFollower(AtChord(avatar->radius + c.gap * 0.1f, c.height));
        // Set directly and not through WalkTo, which would add to the count.
        follower.isWalking = c.walking;
        Step();
        EXPECT_EQ(follower.isWalking, c.walksAfter);
        EXPECT_EQ(follower.walks, c.walks);
        EXPECT_EQ(follower.idles, c.idles);
        EXPECT_EQ(follower.closestNeighbour.Get(), avatar);
        ExpectNear(follower.walkTargetPos, OnEquator(0), "the ground under the neighbour");
        engine::SceneObject::Destroy(follower.Object());
    }
}

TEST_F(FollowControllerTest, InactiveAndFlyingFollowersStandStillButStillCountAsNeighbours)
{
    struct Case {
        const char* name;
        bool active;
        Item::State state;
        bool aheadMoves;
    };
    const Case cases[] = {
        {"an inactive follower", false, Item::State::FOLLOW, false},
        {"an item flying into the line", true, Item::State::MOVE_TO_FOLLOW, false},
        {"an item in the line", true, Item::State::FOLLOW, true},
    };
    MakeController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowController::listFollowers.clear();
        FollowController::listFollowers.emplace_back(); // a follower removed meanwhile
        // Far from the avatar, with the follower behind right at its heels.
        ItemWalker& ahead = MakeFollower<ItemWalker>(AtChord(1, 0));
        ahead.state = c.state;
        ahead.Object().SetActive(c.active);
        // Its distance to the one ahead is about 0.25; less the neighbour's radius that leaves
        // 0.15, or 1.5 of its own radii, so it starts walking.
        Walker& behind = MakeFollower(AtChord(1.25f, 0));
        Step();
        EXPECT_EQ(ahead.walks, c.aheadMoves ? 1 : 0);
        // A follower that must stand still is not even given the avatar as its neighbour, though
        // at 0.9 from the avatar's edge it is far enough away to walk.
        EXPECT_EQ(ahead.closestNeighbour.Get() == avatar, c.aheadMoves);
        EXPECT_EQ(behind.closestNeighbour.Get(), &ahead);
        EXPECT_EQ(behind.walks, 1) << "0.15 from the one ahead";
        engine::SceneObject::Destroy(ahead.Object());
        engine::SceneObject::Destroy(behind.Object());
    }
}

TEST_F(FollowControllerTest, TheLineAnswersWhoFollowsWhichItemOfATypeComesFirstAndDeliversToTheCutScene)
{
    ItemType compass;
    ItemType hat;
    ItemType sextant;
    // Joins first although it is no item, so a search by type has to pass over it.
    Walker& character = MakeFollower(OnEquator(-1));
    ItemWalker& flying = MakeFollower<ItemWalker>(OnEquator(-2));
    ItemWalker& hatItem = MakeFollower<ItemWalker>(OnEquator(-3));
    ItemWalker& second = MakeFollower<ItemWalker>(OnEquator(-4));
    // flying and second share a type; flying joined earlier and must be found although it is not
    // in place yet.
    flying.type = &compass;
    flying.state = Item::State::MOVE_TO_FOLLOW;
    hatItem.type = &hat;
    second.type = &compass;
    Walker& outsider = MakeInactive<Walker>("Outsider", OnEquator(5));

    EXPECT_EQ(FollowController::FindItemInQueue(compass), &flying) << "flying or not, the first of its type";
    EXPECT_EQ(FollowController::FindItemInQueue(hat), &hatItem);
    EXPECT_EQ(FollowController::FindItemInQueue(sextant), nullptr);
    EXPECT_TRUE(character.IsFollowing());
    EXPECT_TRUE(second.IsFollowing());
    EXPECT_FALSE(outsider.IsFollowing());

    NPC& guided = MakeInactive<NPC>("Guided", OnEquator(-1));
    FollowController::DeliverNPC(guided, nullptr);
    EXPECT_EQ(cutScenes.completed, std::vector<NPC*> {&guided});

    FollowController::RemoveAllFollowers();
    EXPECT_FALSE(character.IsFollowing());
    EXPECT_EQ(FollowController::FindItemInQueue(compass), nullptr);
}

TEST_F(FollowControllerTest, TheCompanyReactsOnceEachSleepersAndOtherCitiesAsideFollowersTurned)
{
    engine::SceneObject::Create("Tweens").AddComponent<MiniTween>();
    Step();
    MakeTrail({-10, 0});
    City& here = *GameState::currentCity;
    City& elsewhere = MakeCity(40);
    NPC& focus = MakeInactive<NPC>("Focus", OnEquator(0.5f));
    NPC& awake = MakeInactive<NPC>("Awake", OnEquator(0.7f));
    NPC& asleep = MakeInactive<NPC>("Asleep", OnEquator(0.9f));
    NPC& away = MakeInactive<NPC>("Away", OnEquator(40));
    asleep.Sleep();
    here.parkedNPCs = {&focus, &awake, &asleep};
    elsewhere.parkedNPCs = {&away};
    NPC& guided = MakeFollower<NPC>(OnEquator(-1));
    ItemWalker& item = MakeFollower<ItemWalker>(OnEquator(-2));
    item.state = Item::State::FOLLOW;
    const engine::Quat avatarTurn = avatar->GetNode().Rotation();
    auto& lookAt = engine::SceneObject::Create("LookAt").GetNode();
    // A degree north of the equator, midway between the followers at -1 and -2, so the two have to
    // turn different ways.
    lookAt.SetPosition(GeoPos(1, -1.5f).GetWorldPos());

    Entourage::SetReactions(&focus, State::WIN, &lookAt, true);
    Step(10);

    struct Expect {
        const char* who;
        const CharacterController& character;
        State state;
    };
    const Expect expected[] = {
        {"avatar", *avatar, State::WIN},
        {"focus, parked here too", focus, State::WIN},
        {"parked awake", awake, State::WIN},
        {"parked asleep", asleep, State::SLEEP},
        {"parked elsewhere", away, State::NONE},
        {"following character", guided, State::WIN},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(e.character.GetAnimationState(), e.state) << e.who;
    EXPECT_EQ(avatar->GetNode().Rotation(), avatarTurn) << "the avatar is not turned";
    for (const Collectible* follower : {static_cast<const Collectible*>(&guided), static_cast<const Collectible*>(&item)}) {
        const Vec3 toward = lookAt.Position() - follower->GetNode().Position();
        EXPECT_GT(engine::math::Dot(follower->GetNode().Forward(), engine::math::Normalized(toward)), 0.99f);
    }
}

} // namespace
