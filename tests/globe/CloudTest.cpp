/*
 * Checks the clouds over the globe and the prizes they drop. CloudController keeps a static bowl
 * of coins, tokens and gems that refills with time, passes through the save game and loses one
 * prize per successful draw; the draw reports through hooks to a fake that records it.
 * CloudDissolver takes each cloud through opening, open and closing, unless a tap, a touch or a
 * dissolve ends it sooner. Later tests cover the cloud templates, ObjectPool and TemplateSpawner,
 * where an ended cloud is hidden and taken again. Much of this state is static, so the fixture
 * resets it around each test.
 */
#include "globe/CameraController.h"
#include "globe/CloudController.h"
#include "globe/CloudDissolver.h"
#include "globe/GlobeComponents.h"
#include "globe/ObjectPool.h"
#include "globe/SkyObjectMover.h"
#include "globe/TemplateSpawner.h"

#include "TestRuntime.h"

#include "world/AchievementHooks.h"
#include "world/AvatarHooks.h"
#include "world/EffectHooks.h"
#include "world/GeoPos.h"
#include "world/SkyPrizeHooks.h"

#include "core/CoreHooks.h"
#include "core/GameState.h"
#include "core/GameState_Load.h"
#include "core/GameState_Save.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/ProgressionHooks.h"
#include "core/SaveFile.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/base/Random.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace game;
using engine::Vec3;

namespace {

// One object stands behind four hooks, so a test can read prizes, rings and achievement checks in
// one place. Assigning a fresh value to it clears the records but keeps its address, which the
// hooks hold.
class FakeSky final : public SkyPrizeHooks, public EffectHooks, public AchievementHooks, public ProgressionHooks {
public:
    void SpawnCoinFromSky(const GeoPos& pos, int amount, bool asToken) override
    {
        (asToken ? tokens : coins).push_back(amount);
        where.push_back(pos);
    }
    void SpawnGemFromSky(const GeoPos& pos) override
    {
        ++gems;
        where.push_back(pos);
    }
    void PoofCircle(Vec3, float) override {}
    void CityUnlockFireworks(Vec3) override {}
    // Packs the three numbers into one Vec3 as height, speed and lifetime factor, so that a ring
    // can be compared in a single check.
    void PoofRing(const engine::Node&, float height, float speed, float lifetimeFactor) override
    {
        rings.push_back({height, speed, lifetimeFactor});
    }
    void CheckAchievements() override { ++achievementChecks; }
    void MarkAsAccomplished(std::string_view) override {}
    // Both tutorial questions answer from the same flag, so a test cannot have one true and the
    // other false.
    bool IsTutorialInProgress() override { return tutorial1; }
    bool IsTutorialInProgress1() override { return tutorial1; }
    void ExitProfile() override {}

    // Counts drops and not their worth: one coin drop of 100 counts as 1.
    int Prizes() const { return int(coins.size() + tokens.size()) + gems; }

    std::vector<int> coins, tokens;
    int gems = 0;
    // Positions of coins, tokens and gems share this list in the order they were dropped.
    std::vector<GeoPos> where;
    std::vector<Vec3> rings;
    int achievementChecks = 0;
    bool tutorial1 = false;
};

// Player() returns null until a test sets the node.
class FakeAvatar final : public AvatarHooks {
public:
    engine::Node* Player() override { return node; }
    engine::Node* node = nullptr;
};

void ResetStatics()
{
    CloudController::Reset();
    CloudDissolver::Reset();
    TemplateSpawner::Reset();
    CameraController::Reset();
    GameState::Reset();
    GameState_Save::Reset();
    GameState_Load::Reset();
    Menu::Reset();
    CoreHooks::Reset();
}

class CloudTest : public TestRuntime {
protected:
    CloudTest()
    {
        // The reset comes first, since it would otherwise wipe the menu and the camera set up
        // below.
        ResetStatics();
        RegisterGlobeComponents();
        Hook<SkyPrizeHooks>::Set(&sky);
        Hook<EffectHooks>::Set(&sky);
        Hook<AchievementHooks>::Set(&sky);
        Hook<ProgressionHooks>::Set(&sky);
        auto& menu = engine::SceneObject::Create("Menu");
        menu.SetActive(false);
        Menu::instance = &menu.AddComponent<Menu>();
        Menu::SetState(Menu::State::Overview_Travel);
        auto& eye = engine::SceneObject::Create("Main Camera");
        // Clouds from MakeCloud sit at z = -7, so this camera is 5 units away from them, within
        // the range in which a tap pops a cloud.
        eye.GetNode().SetPosition(Vec3(0, 0, -12));
        CameraController::mainCamera = engine::Handle<engine::Camera>(&eye.AddComponent<engine::Camera>());
    }
    ~CloudTest() override
    {
        // The runtime ends before the statics are reset, so whatever its teardown leaves in them
        // is cleared too. Both happen before the member sky is destroyed, so a hook called
        // meanwhile still finds its object.
        runtime.reset();
        ResetStatics();
    }

    // A cloud over longitude 0 on the equator, 7 units out, with clips of the given lengths.
    CloudDissolver& MakeCloud(float open = 1, float flying = 1, float close = 1)
    {
        auto& object = engine::SceneObject::Create("Cloud");
        object.GetNode().SetPosition(Vec3(0, 0, -7));
        object.AddComponent<engine::SphereCollider>().radius = 0.2f;
        auto& anim = object.AddComponent<engine::Animation>();
        // The cloud has to start its opening clip by itself; a clip that played automatically
        // would hide a failure to do so.
        anim.SetPlayAutomatically(false);
        using Wrap = engine::AnimationClip::Wrap;
        anim.AddClip(std::make_shared<engine::AnimationClip>("cloudOpen", open, Wrap::Once));
        anim.AddClip(std::make_shared<engine::AnimationClip>("cloudIsFlying", flying, Wrap::Once));
        anim.AddClip(std::make_shared<engine::AnimationClip>("cloudClose", close, Wrap::Once));
        // Added last, when the collider and the animation with its three clips are already on the
        // object. The step below then lets the cloud begin, so callers get it in the state
        // OPENING.
        auto& cloud = object.AddComponent<CloudDissolver>();
        Step();
        return cloud;
    }

    // Supplies a collider whose object's name is all that matters. The tests pass it straight to
    // OnTriggerEnter, so no physical contact is needed.
    static engine::SphereCollider& Other(const char* name)
    {
        auto& object = engine::SceneObject::Create(name);
        return object.AddComponent<engine::SphereCollider>();
    }

    // Writes the counts as they are, with no upper limit. Tests use this to put a million of one
    // kind in the bowl, which makes a draw of that kind all but certain.
    static void SetBowl(int coins, int tokens, int gems)
    {
        CloudController::coinsInBowl = coins;
        CloudController::tokensInBowl = tokens;
        CloudController::gemsInBowl = gems;
    }

    // An ended cloud may still exist until the frame is over, so pending removal counts as gone.
    // The empty handle is tested first because the second half dereferences it.
    static bool Gone(engine::Handle<CloudDissolver> cloud) { return !cloud || cloud->Object().PendingRemoval(); }

    FakeSky sky;
};

TEST_F(CloudTest, LoadAddsTheRefillsOfTheTimeAwayRoundedHalfToEven)
{
    struct Case {
        const char* what;
        int coins, tokens, gems;
        bool keys;
        double seconds;
        int wantCoins, wantTokens;
    };
    // Coins come at one per 180 s of absence: 300 s is 1.67, rounded to 2, so 10 becomes 12. Two
    // hours would add 40, but the bowl stops at 20 coins and 3 tokens. Going back 600 s is -3.33,
    // rounded to -3, which leaves 7.
    const Case cases[] = {
        {"5 minutes away", 10, 1, 0, true, 300, 12, 1},
        {"two hours away fill the bowl", 3, 0, 0, true, 7200, 20, 3},
        {"90 s is half a coin: to the even 0", 10, 1, 0, true, 90, 10, 1},
        {"270 s is 1.5 coins: to the even 2", 10, 1, 0, true, 270, 12, 1},
        {"450 s is 2.5 coins: to the even 2", 10, 1, 0, true, 450, 12, 1},
        {"missing keys read as 0, then refill", 0, 0, 0, false, 1200, 7, 1},
        {"a clock set back takes prizes", 10, 2, 0, true, -600, 7, 2},
        {"never below 0", 10, 2, 0, true, -36000, 0, 0},
    };
    for (const Case& c : cases) {
        SaveFile save;
        // Without the keys the load must start from 0 and not from the static bowl. The case
        // before leaves 12 coins there, which would grow to 19 instead of the expected 7.
        if (c.keys) {
            save.SetInt("cloudcoins", c.coins);
            save.SetInt("cloudtokens", c.tokens);
            save.SetInt("cloudgems", c.gems);
        }
        // A timer already under way shows that loading starts the wait for the next coin afresh.
        CloudController::coinTimer = 50;
        CloudController::LoadFromSaveGame(save, c.seconds);
        EXPECT_EQ(CloudController::coinsInBowl, c.wantCoins) << c.what;
        EXPECT_EQ(CloudController::tokensInBowl, c.wantTokens) << c.what;
        EXPECT_EQ(CloudController::gemsInBowl, 0) << c.what << ": no gems when the bowl holds none";
        EXPECT_EQ(CloudController::coinTimer, 0) << c.what;
    }
}

TEST_F(CloudTest, TheBowlGoesThroughTheSaveGame)
{
    SetBowl(7, 2, 0);
    GameState::numSessions = 1;
    ASSERT_TRUE(GameState_Save::Fill(0));
    const SaveFile& store = *GameState::saveBoxCurrent;
    EXPECT_EQ(store.GetInt("cloudcoins"), 7);
    EXPECT_EQ(store.GetInt("cloudtokens"), 2);
    EXPECT_EQ(store.GetInt("cloudgems"), 0);

    // The load step reads the bowl with the time away (none here, the clock is fixed).
    SetBowl(20, 3, 0);
    // The bowl was filled to 20 and 3 just before, so 7 and 2 can come only from the store.
    GameState_Load::LoadGameState(store);
    EXPECT_EQ(CloudController::coinsInBowl, 7);
    EXPECT_EQ(CloudController::tokensInBowl, 2);
}

TEST_F(CloudTest, AFullBowlGivesCoinsAndTokensInTheirSharesAndNeverAGem)
{
    engine::Random::Seed(15);
    // This is 100 times 123, so about 2000 coins and 300 tokens are expected. The bowl's 23 prizes
    // have shares of 20 and 3 in 123, which leaves 100 parts for a draw that gives nothing.
    const int draws = 12300;
    const auto& cloud = engine::SceneObject::Create("Cloud").GetNode();
    for (int i = 0; i < draws; ++i) {
        // Filled again before each draw, because a draw that gives a prize lowers the count and
        // with it the chances of the next one.
        SetBowl(20, 3, 0);
        CloudController::RandomSpawnFromCloud(cloud, true);
        // Lets frames pass during the series, since equal draws are promised only for the same
        // seed on the same frame.
        if (i % 7 == 0)
            Step();
    }
    // The tolerance of 0.015 allows about 185 coins more or fewer over all the draws, and 0.006
    // about 74 tokens.
    EXPECT_NEAR(double(sky.coins.size()) / draws, 20.0 / 123, 0.015);
    EXPECT_NEAR(double(sky.tokens.size()) / draws, 3.0 / 123, 0.006);
    EXPECT_EQ(sky.gems, 0);
    for (int amount : sky.coins)
        ASSERT_EQ(amount, 100);
    for (int amount : sky.tokens)
        ASSERT_EQ(amount, 1);

    // The same seed on the same frame draws the same prizes.
    const auto drawn = [&cloud, this] {
        // Seed and records are renewed in each run and no step is taken inside, so both runs start
        // alike on one frame, whichever is evaluated first. What is compared is the number of
        // coins and tokens drawn.
        sky = {};
        engine::Random::Seed(15);
        for (int i = 0; i < 200; ++i) {
            SetBowl(20, 3, 0);
            CloudController::RandomSpawnFromCloud(cloud, true);
        }
        return std::vector<size_t> {sky.coins.size(), sky.tokens.size()};
    };
    EXPECT_EQ(drawn(), drawn());
}

TEST_F(CloudTest, ADrawTakesThePrizeFromTheBowlAndDropsItBelowTheCloud)
{
    auto& cloud = engine::SceneObject::Create("Cloud").GetNode();
    cloud.SetPosition(GeoPos(40, -100, 1.2f).GetWorldPos());
    // With nothing but gems in the bowl, a refused gem cannot be replaced by a coin or a token, so
    // no prize at all may appear.
    SetBowl(0, 0, 1000000);
    CloudController::RandomSpawnFromCloud(cloud, false);
    EXPECT_EQ(CloudController::gemsInBowl, 1000000) << "a gem without permission stays in the bowl";
    EXPECT_EQ(sky.Prizes(), 0);

    CloudController::RandomSpawnFromCloud(cloud, true);
    EXPECT_EQ(CloudController::gemsInBowl, 999999);
    ASSERT_EQ(sky.gems, 1);
    // The prize keeps the latitude and longitude of the cloud; its altitude is not checked.
    EXPECT_NEAR(sky.where[0].lattitude, 40, 1e-3f);
    EXPECT_NEAR(sky.where[0].longitude, -100, 1e-3f);

    SetBowl(1000000, 0, 0);
    CloudController::RandomSpawnFromCloud(cloud, true);
    EXPECT_EQ(CloudController::coinsInBowl, 999999);
    EXPECT_EQ(sky.coins, std::vector<int> {100});
}

TEST_F(CloudTest, TheBowlRefillsOneKindAtATimeUpToItsMaximum)
{
    auto& controller = engine::SceneObject::Create("Clouds").AddComponent<CloudController>();
    Step();
    EXPECT_EQ(CloudController::instance, &controller);
    SetBowl(18, 3, 0);
    // Runs 181 frames of one second each. That passes the 180 s for one coin and stays far from
    // the second.
    Step(181, 1.0f);
    EXPECT_EQ(CloudController::coinsInBowl, 19) << "one coin per 180 s";
    EXPECT_EQ(CloudController::tokenTimer, 0) << "a full kind does not advance its timer";
    // In all 581 s have passed, enough for three coins, but the bowl takes only the second one and
    // stops at 20. The timer then rests at 0, so no waiting time is saved up for when a coin is
    // drawn.
    Step(400, 1.0f);
    EXPECT_EQ(CloudController::coinsInBowl, 20);
    EXPECT_EQ(CloudController::coinTimer, 0);
}

TEST_F(CloudTest, TheDissolvingVolumeFollowsTheAvatarFourDegreesSouthWhereAllowed)
{
    auto& volume = engine::SceneObject::Create("CloudDissolver");
    auto& collider = volume.AddComponent<engine::SphereCollider>();
    collider.isTrigger = true;
    auto& controller = engine::SceneObject::Create("Clouds").AddComponent<CloudController>();
    controller.cloudDissolveCollider = engine::Handle<engine::Collider>(&collider);
    Step();
    // No avatar hook has been set in this test so far, and the controller has to cope with that.
    EXPECT_EQ(volume.GetNode().Position(), Vec3(0, 0, 0)) << "no avatar, no move";

    FakeAvatar avatar;
    auto& player = engine::SceneObject::Create("Player");
    player.GetNode().SetPosition(GeoPos(30, 20).GetWorldPos());
    avatar.node = &player.GetNode();
    Hook<AvatarHooks>::Set(&avatar);
    Step();
    // The avatar stands at latitude 30, so four degrees south is 26, on the same longitude.
    const GeoPos at(volume.GetNode().Position());
    EXPECT_NEAR(at.lattitude, 26, 1e-3f);
    EXPECT_NEAR(at.longitude, 20, 1e-3f);
    EXPECT_NEAR(at.altitude, 1, 1e-4f);

    Menu::SetState(Menu::State::FrontPage);
    // Following the avatar here would take the volume to latitude -34, so staying at 26 shows that
    // the title page stops it.
    player.GetNode().SetPosition(GeoPos(-30, 20).GetWorldPos());
    Step();
    EXPECT_NEAR(GeoPos(volume.GetNode().Position()).lattitude, 26, 1e-3f) << "stays where it was last put";
}

TEST_F(CloudTest, ACloudNobodyTouchesPlaysItsThreeClipsAndGoes)
{
    // A handle and not a reference, because the cloud is destroyed during the test and the handle
    // then reads as empty.
    engine::Handle<CloudDissolver> cloud(&MakeCloud(0.5f, 1, 0.5f));
    EXPECT_EQ(cloud->state, CloudDissolver::State::OPENING);
    EXPECT_TRUE(cloud->anim->IsPlaying("cloudOpen"));
    // Steps are 1/60 s long. Counting the one in MakeCloud, the checks fall at about 0.68, 1.68
    // and 2.35 s, each a little after a clip has ended at 0.5, 1.5 and 2 s.
    Step(40);
    EXPECT_EQ(cloud->state, CloudDissolver::State::OPEN);
    EXPECT_TRUE(cloud->anim->IsPlaying("cloudIsFlying"));
    Step(60);
    EXPECT_EQ(cloud->state, CloudDissolver::State::CLOSING);
    Step(40);
    EXPECT_TRUE(!cloud);
    EXPECT_EQ(sky.rings.size(), 0u) << "closing is no pop";
}

TEST_F(CloudTest, TapsPopOnlyWhereAllowedAndNearTheCamera)
{
    struct Case {
        const char* what;
        Menu::State state;
        // With the cloud at z = -7, a camera at -12 is 5 units away and one at -14.6 is 7.6 away,
        // just past the limit of 7.5.
        float cameraZ;
        bool tutorial1;
        bool pops, prize;
    };
    const Case cases[] = {
        {"on the board, near", Menu::State::Overview_Travel, -12, false, true, true},
        {"camera 7.5 units away or more", Menu::State::Overview_Travel, -14.6f, false, false, false},
        {"title page", Menu::State::FrontPage, -12, false, false, false},
        {"first tutorial part: counted, no prize", Menu::State::Overview_Travel, -12, true, true, false},
    };
    for (const Case& c : cases) {
        // The records, the counter and the bowl are set anew for each case, so the expected
        // numbers are those of one tap.
        sky = {};
        sky.tutorial1 = c.tutorial1;
        GameState::totalCloudsPuffed = 0;
        Menu::SetState(c.state);
        CameraController::mainCamera->GetNode().SetPosition(Vec3(0, 0, c.cameraZ));
        SetBowl(1000000, 0, 0);
        // Clips of 5 s keep the cloud from ending by itself, so if it is gone, the tap did it.
        engine::Handle<CloudDissolver> cloud(&MakeCloud(5, 5, 5));
        cloud->OnPointerClick({});
        EXPECT_EQ(Gone(cloud), c.pops) << c.what;
        EXPECT_EQ(GameState::totalCloudsPuffed, c.pops ? 1 : 0) << c.what;
        EXPECT_EQ(sky.achievementChecks, c.pops ? 1 : 0) << c.what;
        EXPECT_EQ(sky.rings.size(), c.pops ? 1u : 0u) << c.what;
        EXPECT_EQ(sky.Prizes(), c.prize ? 1 : 0) << c.what;
        Step();
    }
    // The records were cleared at the start of each case, so this ring belongs to the last one,
    // the tutorial pop: it gives no prize but still shows its effect.
    ASSERT_EQ(sky.rings.size(), 1u);
    EXPECT_EQ(sky.rings[0], Vec3(0, 0.5f, 0.5f)) << "height 0, speed 0.5, lifetime half";
}

TEST_F(CloudTest, TouchesPopOrDissolveByTheOtherCollidersName)
{
    struct Case {
        const char* what;
        const char* other;
        bool dissolving;
        bool dissolves;
        int gems;
    };
    const Case cases[] = {
        {"the dissolving volume", "CloudDissolver", false, true, 0},
        {"the volume again while dissolving pops", "CloudDissolver", true, false, 1},
        {"the plane pops without a gem", "PlaneCollider", false, false, 0},
        {"anything else pops with a gem", "Bird", false, false, 1},
    };
    for (const Case& c : cases) {
        sky = {};
        // Gems are the kind that needs permission, so a bowl of gems alone shows whether the touch
        // granted it.
        SetBowl(0, 0, 1000000);
        engine::Handle<CloudDissolver> cloud(&MakeCloud(5, 5, 5));
        // Puts the cloud into the dissolving state beforehand: the volume that starts a dissolve
        // on the first touch pops the cloud on a later one.
        if (c.dissolving)
            cloud->Dissolve();
        cloud->OnTriggerEnter(Other(c.other));
        if (c.dissolves) {
            EXPECT_EQ(cloud->state, CloudDissolver::State::DISSOLVING) << c.what;
            EXPECT_FALSE(Gone(cloud)) << c.what;
        } else {
            EXPECT_TRUE(Gone(cloud)) << c.what;
        }
        EXPECT_EQ(sky.gems, c.gems) << c.what;
        EXPECT_EQ(GameState::totalCloudsPuffed, 0) << c.what << ": touches are not counted";
        Step();
    }

    sky = {};
    Menu::SetState(Menu::State::FrontPage);
    // Coins need no permission, so their absence here is due to the title page and not to the kind
    // of prize.
    SetBowl(1000000, 0, 0);
    engine::Handle<CloudDissolver> cloud(&MakeCloud(5, 5, 5));
    cloud->OnTriggerEnter(Other("Bird"));
    EXPECT_TRUE(Gone(cloud));
    EXPECT_EQ(sky.Prizes(), 0) << "no prize on the title page";
}

TEST_F(CloudTest, ADissolvingCloudShrinksOverThreeSecondsAndEveryCloudCanBeDissolved)
{
    engine::Handle<CloudDissolver> first(&MakeCloud(5, 5, 5));
    engine::Handle<CloudDissolver> second(&MakeCloud(5, 5, 5));
    // Starting from 2 shows that the cloud shrinks in proportion to its own size: 90 of 180 frames
    // leave half, which is 1.
    first->GetNode().SetLocalScale(Vec3(2, 2, 2));
    CloudController::RemoveAllClouds();
    EXPECT_EQ(first->state, CloudDissolver::State::DISSOLVING);
    EXPECT_EQ(second->state, CloudDissolver::State::DISSOLVING);
    EXPECT_FALSE(first->anim->IsPlaying());
    Step(90);
    EXPECT_NEAR(first->GetNode().LocalScale().x, 1, 0.05f);
    // Together with the 90 before, this makes 185 frames, just over the three seconds.
    Step(95);
    EXPECT_TRUE(!first && !second);
    EXPECT_EQ(sky.Prizes(), 0);
    EXPECT_TRUE(CloudDissolver::ActiveClouds().empty());
}

} // namespace

namespace {

TEST_F(CloudTest, EachCloudTemplateOpensFliesClosesAndGoes)
{
    for (int k = 1; k <= 5; ++k) {
        const std::string path = "templates/clouds/Cloud" + std::to_string(k);
        // The clips and their lengths come from the template here, so the checks below use wide
        // margins of time instead of exact moments.
        engine::SceneObject* object = engine::Resources::Instantiate(path);
        ASSERT_TRUE(object) << path;
        engine::Handle<CloudDissolver> cloud(object->GetComponent<CloudDissolver>());
        ASSERT_TRUE(cloud) << path;
        EXPECT_TRUE(object->GetComponent<engine::Collider>()) << path;
        Step();
        EXPECT_TRUE(cloud->anim->IsPlaying("cloudOpen")) << path;
        Step(60 * 10);
        EXPECT_TRUE(cloud->anim->IsPlaying("cloudIsFlying")) << path;
        // Another 60 s, which has to cover the rest of the flight and the closing.
        Step(60 * 60);
        EXPECT_TRUE(!cloud) << path << " is gone within a minute";
    }
}

} // namespace

namespace {

// What two trees are compared by. Names are left out, so objects are matched by their place in the
// walk alone.
struct ObjectState {
    Vec3 position;
    engine::Quat rotation;
    Vec3 scale;
    bool active;
};

// The local transform and active flag of every object of a tree, depth first.
std::vector<ObjectState> TreeState(const engine::SceneObject& root)
{
    std::vector<ObjectState> state;
    // A lambda cannot name itself, so it receives itself as an argument. The return type is
    // written out because the recursive call needs it before the body is complete.
    const auto walk = [&state](const auto& self, const engine::Node& node) -> void {
        state.push_back({node.LocalPosition(), node.LocalRotation(), node.LocalScale(), node.Object().ActiveSelf()});
        for (const engine::Node* child : node.Children())
            self(self, *child);
    };
    walk(walk, root.GetNode());
    return state;
}

void ExpectSameTrees(const engine::SceneObject& a, const engine::SceneObject& b, const char* when)
{
    const auto left = TreeState(a), right = TreeState(b);
    // A failure here leaves this function only and the calling test goes on. It also keeps the
    // loop from indexing past the shorter list.
    ASSERT_EQ(left.size(), right.size()) << when;
    for (size_t i = 0; i < left.size(); ++i) {
        EXPECT_LT(engine::math::Distance(left[i].position, right[i].position), 1e-4f) << when << ", object " << i;
        // Angle() reads a few tenths of a degree of noise between unnormalised turns; a turn and its negation are one.
        const engine::Quat p = left[i].rotation, q = right[i].rotation;
        EXPECT_LT(std::min(glm::length(p - q), glm::length(p + q)), 1e-4f) << when << ", object " << i;
        EXPECT_LT(engine::math::Distance(left[i].scale, right[i].scale), 1e-4f) << when << ", object " << i;
        EXPECT_EQ(left[i].active, right[i].active) << when << ", object " << i;
    }
}

TEST_F(CloudTest, ACloudFromThePoolStartsAndLivesAsAFreshCloneOfItsTemplate)
{
    const std::string path = "templates/clouds/Cloud2";
    auto& spawner = engine::SceneObject::Create("Spawner").GetNode();
    Vec3 at(0.5f, 0, -7);
    // Holds the position by reference, so assigning to it later moves the next cloud taken. The
    // scale is not set here, which means the pool itself must bring it back.
    const auto place = [&at](engine::SceneObject& cloud) {
        cloud.GetNode().SetLocalPosition(at);
        cloud.GetNode().SetLocalRotation(engine::math::Identity());
    };
    ObjectPool pool;
    engine::SceneObject* first = pool.Take(path, spawner, place);
    ASSERT_TRUE(first);
    Step(200);
    auto* cloud = first->GetComponent<CloudDissolver>();
    ASSERT_EQ(cloud->state, CloudDissolver::State::OPEN);
    SetBowl(1000000, 0, 0);
    cloud->OnPointerClick({});
    EXPECT_EQ(sky.Prizes(), 1) << "popped with its prize";
    EXPECT_FALSE(first->ActiveSelf()) << "back in the pool, hidden";
    // The pool has to make a second cloud for this call, which is why its size is noted only after
    // the next step.
    EXPECT_NE(pool.Take(path, spawner, place), first) << "not again in the frame it ended in";
    // Moves on to the next frame, from which the popped cloud may be handed out again.
    Step();

    const size_t made = pool.Size();
    at = Vec3(0, 0.5f, -7.3f);
    engine::SceneObject* reused = pool.Take(path, spawner, place);
    EXPECT_EQ(reused, first);
    EXPECT_EQ(pool.Size(), made);
    // The yardstick is a clone made outside the pool, with the same parent and the same placing,
    // so any difference must come from the reused cloud's earlier life.
    engine::SceneObject* fresh = engine::Resources::Instantiate(path, &spawner);
    place(*fresh);
    auto* freshCloud = fresh->GetComponent<CloudDissolver>();
    // Compared before any step, so leftovers of the earlier flight cannot be hidden by a first
    // update.
    ExpectSameTrees(*reused, *fresh, "taken");
    EXPECT_EQ(cloud->state, CloudDissolver::State::OPENING);
    EXPECT_TRUE(cloud->anim->IsPlaying("cloudOpen"));
    EXPECT_EQ(cloud->anim->Time("cloudOpen"), 0);
    // The times add up: the clouds are compared after 0.1, 1.1 and 3.1 s.
    for (const float seconds : {0.1f, 1.0f, 2.0f}) {
        Step(int(seconds * 60));
        ExpectSameTrees(*reused, *fresh, "flying");
        EXPECT_EQ(cloud->state, freshCloud->state);
        EXPECT_EQ(reused->GetComponent<SkyObjectMover>()->radius, fresh->GetComponent<SkyObjectMover>()->radius);
    }
    EXPECT_EQ(cloud->state, CloudDissolver::State::OPEN);

    // The clone will be destroyed and needs a handle, while the pooled cloud is merely hidden and
    // its plain pointer stays usable.
    engine::Handle<CloudDissolver> freshHandle(freshCloud);
    CloudController::RemoveAllClouds();
    EXPECT_EQ(cloud->state, CloudDissolver::State::DISSOLVING);
    Step(90);
    ExpectSameTrees(*reused, *fresh, "dissolving");
    Step(95);
    EXPECT_TRUE(!freshHandle) << "the clone made outside the pool is removed";
    EXPECT_FALSE(reused->ActiveSelf());
    Step();
    EXPECT_EQ(pool.Take(path, spawner, place), first);
    // Compared with an untouched clone, since dissolving had shrunk the pooled cloud away.
    EXPECT_EQ(first->GetNode().LocalScale(), engine::Resources::Instantiate(path)->GetNode().LocalScale())
        << "its size back after shrinking away";
}

TEST_F(CloudTest, TheSpawnersCloudsComeBackToItsPoolsSoTheirNumberStaysBounded)
{
    auto& spawner = engine::SceneObject::Create("Spawner").AddComponent<TemplateSpawner>();
    for (int k = 0; k < TemplateSpawner::NumTemplates; ++k)
        spawner.templates[size_t(k)] = "templates/clouds/Cloud" + std::to_string(k + 1);
    spawner.timerRangeMin = 0.5f;
    spawner.timerRangeMax = 1;
    engine::Random::Seed(7);
    SetBowl(1000000, 0, 0);
    // The index and the generation together identify an object, so a new object in a freed slot
    // counts as another one, while a cloud reused from the pool counts once.
    std::set<std::pair<uint32_t, uint32_t>> made;
    size_t mostOut = 0;
    int popped = 0, dissolved = 0;
    for (int second = 0; second < 600; ++second) {
        Step(60);
        // Hidden clouds waiting for reuse stay children of the spawner, so they are seen here as
        // well.
        for (const engine::Node* child : spawner.GetNode().Children())
            made.emplace(child->Object().Id().index, child->Object().Id().generation);
        auto active = CloudDissolver::ActiveClouds();
        mostOut = std::max(mostOut, active.size());
        // Some pop, some drift into the volume, the rest close by themselves.
        if (second % 3 == 0 && !active.empty()) {
            active.front()->Pop(true, true);
            ++popped;
        }
        // Every 15 seconds this follows a pop in the same round. Requiring more than one cloud
        // makes sure that the last is not the one just popped.
        if (second % 5 == 0 && active.size() > 1) {
            active.back()->Dissolve();
            ++dissolved;
        }
    }
    // At most 200 pops and 120 dissolves fit into 600 seconds; the margin of 20 allows for moments
    // with too few clouds out.
    EXPECT_GE(popped + dissolved, 300);
    // A draw can come up empty even with a million coins, at about 1 in 10,000, so a few missing
    // prizes are accepted.
    EXPECT_GE(sky.Prizes(), popped - 5) << "a popped cloud draws its prize, reused or not";
    // Spawning every 0.5 to 1 s makes 0.75 s on average, hence about 800 clouds in 600 s. Without
    // reuse each of them would be a separate object.
    EXPECT_LT(made.size(), 2 * mostOut) << "about 800 clouds spawned, at most " << mostOut << " out at once";
    for (const engine::Node* cloud : spawner.GetNode().Children())
        if (cloud->Object().ActiveSelf()) {
            const float d = engine::math::Length(cloud->LocalPosition());
            EXPECT_GE(d, spawner.minHeight - 0.2f);
            EXPECT_LE(d, spawner.maxHeight + 0.2f);
        }
}

} // namespace
