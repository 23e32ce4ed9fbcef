/*
 * Drives single items through their states and checks what each transition does to the item list,
 * the line, the hat on the head and the listeners. An action such as Popup or PickUp sets a state
 * and starts a clip, and the clip's end during a later step brings the next state, so most tests
 * act, call PlayOut and look again. Trunk calls are recorded in every test; the task hook is set
 * only where a pickup has to ask for tasks.
 */
#include "ItemFixture.h"
#include "Opaque.h"

#include "characters/ItemTaskHooks.h"
#include "characters/ItemType.h"

#include "world/TrunkHooks.h"

#include "globe/MultiLerp.h"

#include "core/Hook.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/render/MeshRenderer.h"

#include <functional>
#include <vector>

using namespace game;
using State = Item::State;
using Receiver = Item::Receiver;

namespace {

// Keeps the kind of each call as a prefix, so a type reported through the wrong callback shows up
// as a different string.
class RecordingTrunk final : public TrunkHooks {
public:
    void AcquireWonder(WonderInfo&) override {}
    void AcquireHat(ItemType& hat) override { calls.push_back("hat " + hat.name); }
    void AcquirePiece(ItemType& piece) override { calls.push_back("piece " + piece.name); }
    void AcquireItem(ItemType& item) override { calls.push_back("item " + item.name); }
    void AcquireCharacter(NPCInfo&) override {}
    std::vector<std::string> calls;
};

// One mission with one task asking for every type; its character and flags set per case.
class FakeTasks final : public ItemTaskHooks {
public:
    // The mission and the type are ignored; hasTask alone decides. No callback of this fake looks
    // inside a task or mission, so an int member is enough to give each of them an identity.
    Task* FindOpenTask(Mission&, const ItemType&) override { return hasTask ? Opaque<Task>(task) : nullptr; }
    CharacterController* CharacterOf(Mission&) override { return character; }
    bool Poofs(const Task&) override { return poof; }
    bool GoesToPlayer(const Task&) override { return toPlayer; }
    bool CompletesWith(Mission&, const Task&) override { return completes; }
    // Stays set until the whole object is assigned anew, which is why the pickup table resets it
    // for each case.
    void SetPickedUp(Task&) override { pickedUp = true; }
    void SetJustCollected(Task&, Item& item) override { justCollected = &item; }

    int task = 0;
    int mission = 0;
    bool hasTask = true;
    CharacterController* character = nullptr;
    bool poof = false;
    bool toPlayer = false;
    bool completes = false;
    bool pickedUp = false;
    // Left null unless the item was handed over for the task.
    Item* justCollected = nullptr;
};

bool InLine(const Collectible& walker)
{
    for (const auto& follower : FollowController::listFollowers)
        if (follower.Get() == &walker)
            return true;
    return false;
}

// Compares addresses and reads nothing from the item, so it can also answer for one whose object
// has been removed.
bool Listed(const Item& item) { return std::find(GameState::items.begin(), GameState::items.end(), &item) != GameState::items.end(); }

class ItemTest : public ItemFixture {
protected:
    // The hook keeps a pointer to a member of this fixture, so the destructor clears both hooks
    // before the members go.
    ItemTest() { Hook<TrunkHooks>::Set(&trunk); }
    ~ItemTest() override
    {
        Hook<TrunkHooks>::Set(nullptr);
        Hook<ItemTaskHooks>::Set(nullptr);
    }

    // A character following the player with the fake mission.
    CharacterController& Follower()
    {
        auto& character = engine::SceneObject::Create("Sailor").AddComponent<CharacterController>();
        // The mission is reached through a character in the line here; a character who does not
        // follow needs it in activeMissions instead.
        character.currentMission = Opaque<Mission>(tasks.mission);
        FollowController::listFollowers.emplace_back(&character);
        return character;
    }

    RecordingTrunk trunk;
    FakeTasks tasks;
};

TEST_F(ItemTest, StatesEndWhenTheirClipsEnd)
{
    // The state is checked twice: right after the action, and after the clips have had time to
    // end. The two flags say whether the object still exists and whether GameState::items still
    // lists it.
    struct Case {
        const char* what;
        const char* type;
        std::function<void(Item&)> act;
        State during;
        State after;
        bool alive;
        bool listed;
    };
    engine::Node* giver = &engine::SceneObject::Create("Giver").GetNode();
    // A collected, given or destroyed item loses its object, while a hidden one is kept and can be
    // shown again. The hat ends in GIVE because its way to the head takes longer than PlayOut.
    const Case cases[] = {
        {"popup", "Lamp", [](Item& i) { i.Popup(); }, State::POPUP, State::IDLE, true, true},
        {"popup in the line", "Lamp", [](Item& i) { FollowController::listFollowers.emplace_back(&i); i.Popup(); },
            State::POPUP, State::FOLLOW, true, true},
        {"hide", "Lamp", [](Item& i) { i.Popup(); i.Hide(); }, State::HIDE, State::OFF, true, true},
        {"destroy", "Lamp", [](Item& i) { i.Popup(); i.Destroy(); }, State::DESTROY, State::OFF, false, false},
        {"collect", "Lamp", [](Item& i) { i.Popup(); i.CollectToInventory(); }, State::COLLECT, State::OFF, false, false},
        {"join the line", "Lamp", [](Item& i) { i.Popup(); i.MoveToFollowers(); }, State::MOVE_TO_FOLLOW, State::FOLLOW, true, true},
        {"pickup to the line", "Lamp", [](Item& i) { i.Popup(); i.PickUp(); }, State::PICKINGUP, State::MOVE_TO_FOLLOW, true, true},
        {"give to a character", "Lamp", [giver](Item& i) { i.Popup(); i.GiveTo(*giver, Receiver::NPC); }, State::GIVE,
            State::OFF, false, false},
        {"hat picked up", "Cap", [](Item& i) { i.Popup(); i.PickUp(); }, State::PICKINGUP, State::GIVE, true, true},
    };
    for (const Case& c : cases) {
        Item& item = Make(c.type);
        // Taken before the action: the handle turns false when the object is removed, which a
        // plain reference could not show.
        const engine::Handle<engine::SceneObject> object(&item.Object());
        c.act(item);
        EXPECT_EQ(item.state, c.during) << c.what;
        PlayOut();
        if (c.alive) {
            ASSERT_TRUE(object) << c.what;
            EXPECT_EQ(item.state, c.after) << c.what;
        } else {
            EXPECT_FALSE(object) << c.what << ": the object is removed";
        }
        EXPECT_EQ(Listed(item), c.listed) << c.what;
        // Items and line are emptied and one step is run, so that the next case does not start
        // with a follower left over from this one.
        ItemController::DestroyAllItems();
        FollowController::listFollowers.clear();
        Step();
    }
    // Collecting gives the first two entries, handing over the third and the hat the last. Hiding,
    // destroying and joining the line acquire nothing.
    EXPECT_EQ(trunk.calls, (std::vector<std::string> {"item Lamp", "piece Lamp", "item Lamp", "hat Cap"}))
        << "acquired once on collection or hand-over, and the collected item is passed to the trunk's pages";
}

TEST_F(ItemTest, CollectedGemPaysOutAndSkipsTheTrunk)
{
    Item& gem = Make("Gem");
    gem.Popup();
    gem.CollectToInventory();
    PlayOut();
    // The gem raises the gem count and, unlike the collected lamp, is not passed on as a "piece"
    // afterwards.
    EXPECT_EQ(GameState::GetNumGems(), 1);
    EXPECT_EQ(trunk.calls, (std::vector<std::string> {"item Gem"})) << "only the acquisition";
}

TEST_F(ItemTest, ItemWithoutClipsKeepsItsState)
{
    Item& item = Make("Lamp");
    // POPUP becomes IDLE when the clip ends; without an animation no clip can end, so the state
    // stays and the steps have to cope with the null pointer.
    item.anim = nullptr;
    item.Popup();
    PlayOut();
    EXPECT_EQ(item.state, State::POPUP);
}

TEST_F(ItemTest, RewardCeremonyWaitsForEndReward)
{
    Item& item = Make("Lamp");
    item.EndReward();
    EXPECT_EQ(item.state, State::OFF) << "outside the ceremony";
    item.StartRewardSequence(engine::SceneObject::Create("Giver").GetNode(), Receiver::TRUNK);
    EXPECT_EQ(item.state, State::REWARD_POPUP);
    // Many times the length of a clip, to show that the ceremony does not end by itself.
    Step(90);
    EXPECT_EQ(item.state, State::REWARD_CEREMONY);
    item.EndReward();
    EXPECT_EQ(item.state, State::COLLECT);
    // Already off the list while the collect clip is still to play.
    EXPECT_FALSE(Listed(item));
}

TEST_F(ItemTest, PickupChoosesTheReceiver)
{
    // The four flags describe the task situation before the pickup; the last three fields are what
    // the pickup must make of it.
    struct Case {
        const char* what;
        const char* type;
        bool task;
        bool following;
        bool toPlayer;
        bool completes;
        Receiver receiver;
        State after;
        bool pickedUp;
    };
    // A character receives the item only if they follow the player and the item completes their
    // mission; otherwise it joins the line. A hat goes to the player's head if there is no task or
    // the task is for the player, and to the character if the task asks for that.
    const Case cases[] = {
        {"no task", "Lamp", false, false, false, false, Receiver::QUEUE, State::MOVE_TO_FOLLOW, false},
        {"hat, no task", "Cap", false, false, false, false, Receiver::PLAYER_EQUIP, State::GIVE, false},
        {"hat for the player", "Cap", true, true, true, true, Receiver::PLAYER_EQUIP, State::GIVE, true},
        {"follower's last task", "Lamp", true, true, false, true, Receiver::NPC, State::PICKEDUP, true},
        {"hat for a follower", "Cap", true, true, false, true, Receiver::NPC, State::PICKEDUP, true},
        {"other tasks open", "Lamp", true, true, false, false, Receiver::QUEUE, State::MOVE_TO_FOLLOW, false},
        {"character not following", "Lamp", true, false, false, true, Receiver::QUEUE, State::MOVE_TO_FOLLOW, false},
    };
    Hook<ItemTaskHooks>::Set(&tasks);
    for (const Case& c : cases) {
        // Assigning a fresh value resets the flags and records but keeps the address, so the hook
        // set above remains valid.
        tasks = {};
        FollowController::listFollowers.clear();
        GameState::activeMissions.Clear();
        CharacterController* character = nullptr;
        // Both branches offer a task, but only the first puts its character in the line; the
        // second makes the mission known through activeMissions.
        if (c.task && c.following) {
            character = &Follower();
        } else if (c.task) {
            character = &engine::SceneObject::Create("Sailor").AddComponent<CharacterController>();
            character->currentMission = Opaque<Mission>(tasks.mission);
            GameState::activeMissions.Insert(Opaque<Mission>(tasks.mission));
        }
        tasks.hasTask = c.task;
        tasks.character = character;
        tasks.toPlayer = c.toPlayer;
        tasks.completes = c.completes;
        Item& item = Make(c.type);
        item.Popup();
        item.PickUp();
        // The choice is made during PickUp itself, before any clip has ended.
        EXPECT_EQ(item.receiver, c.receiver) << c.what;
        EXPECT_EQ(item.current_city, nullptr) << c.what;
        PlayOut();
        EXPECT_EQ(item.state, c.after) << c.what;
        // Reported when the item serves its task, through the player's head or the character. An
        // item that only joins the line leaves the task untouched.
        EXPECT_EQ(tasks.pickedUp, c.pickedUp) << c.what;
        // Owner and just-collected item are set for a character only; for a hat that the player
        // puts on, both stay empty even though a task exists.
        EXPECT_EQ(item.npcOwner.Get(), c.receiver == Receiver::NPC ? character : nullptr) << c.what;
        EXPECT_EQ(tasks.justCollected, c.receiver == Receiver::NPC ? &item : nullptr) << c.what;
        ItemController::DestroyAllItems();
        Step();
    }
}

TEST_F(ItemTest, PoofTaskMakesThePickedUpItemVanish)
{
    Hook<ItemTaskHooks>::Set(&tasks);
    tasks.character = &Follower();
    tasks.poof = true;
    Item& item = Make("Lamp");
    const engine::Handle<engine::SceneObject> object(&item.Object());
    item.Popup();
    item.PickUp();
    // No clip is waited for: the item is off and out of both lists within the call, and the task
    // is still told. Only the removal of the object takes another step.
    EXPECT_EQ(item.state, State::OFF);
    EXPECT_TRUE(tasks.pickedUp);
    EXPECT_FALSE(Listed(item));
    EXPECT_FALSE(InLine(item));
    Step();
    EXPECT_FALSE(object) << "nothing refers to it any more";
}

TEST_F(ItemTest, HatGoesOnTheHeadAndReplacesTheWornOne)
{
    Item& first = Make("Cap");
    first.Popup();
    EXPECT_FLOAT_EQ(first.GetPivot("Pivot")->LocalScale().x, 1.5f) << "hats on the ground look larger";
    first.PickUp();
    // Two stages: the pickup clip ends here, and the move to the head needs the further steps
    // below.
    PlayOut();
    ASSERT_EQ(first.state, State::GIVE);
    Step(30);
    ASSERT_EQ(first.state, State::EQUIPPED) << "0.5 s after the equip starts";
    EXPECT_EQ(ItemController::FindEquippedHat(), &first);
    EXPECT_EQ(first.Object().GetComponentInChildren<engine::MeshRenderer>(true)->SharedMaterial(),
        ItemController::instance->matEquippedItem);
    // Moves the avatar after the hat is on, so the next check shows that the hat follows the bone
    // and was not just left at its old position.
    avatar->GetNode().SetPosition(GeoPos(12, 21).GetWorldPos());
    Step();
    EXPECT_TRUE(engine::math::Equal(first.GetPivotAnim()->Position(), Head().Position())) << "worn on the head bone";
    EXPECT_FLOAT_EQ(first.GetPivot("Pivot")->LocalScale().x, 1) << "worn at its own size";

    first.Hide();
    EXPECT_EQ(first.state, State::EQUIPPED) << "a worn hat keeps its state";
    first.Popup();
    EXPECT_EQ(first.state, State::EQUIPPED) << "only shown";

    // Taken while the first hat is still worn, to see its object go once the second takes its
    // place.
    const engine::Handle<engine::SceneObject> old(&first.Object());
    Item& second = Make("Cap");
    second.Popup();
    second.PickUp();
    PlayOut();
    Step(30);
    EXPECT_EQ(second.state, State::EQUIPPED);
    EXPECT_FALSE(old) << "the hat worn before is gone";
    EXPECT_EQ(GameState::items, (std::vector<Item*> {&second}));
}

TEST_F(ItemTest, DestroyingHiddenItemsRemovesThemAtOnce)
{
    // Three situations: hidden at a city, hidden but in the line, and shown. Only the shown one
    // has a clip to play before it goes.
    Item& atCity = *ItemController::CreateItem(Type("Lamp"), *here, 0.2f);
    Item& inLine = Make("Cap");
    FollowController::listFollowers.emplace_back(&inLine);
    Item& shown = Make("Lamp");
    shown.Popup();
    const std::vector<engine::Handle<engine::SceneObject>> objects {&atCity.Object(), &inLine.Object(), &shown.Object()};
    ItemController::DestroyAllItems();
    // Both lists are empty at once, even though the object of the shown item lives on until its
    // clip ends.
    EXPECT_TRUE(GameState::items.empty());
    EXPECT_TRUE(FollowController::listFollowers.empty());
    Step();
    EXPECT_FALSE(objects[0]) << "hidden";
    EXPECT_FALSE(objects[1]) << "hidden in the line";
    EXPECT_TRUE(objects[2]) << "a shown item plays its hide clip first";
    PlayOut();
    EXPECT_FALSE(objects[2]);
}

TEST_F(ItemTest, LookupAndFacing)
{
    Item& first = Make("Lamp");
    Item& second = Make("Lamp");
    Item& piece = Make("Old Mill 1");
    // Two lamps exist; the one created first is returned.
    EXPECT_EQ(ItemController::FindItemByType(Type("Lamp")), &first);
    EXPECT_EQ(ItemController::FindItemByType(Type("Cap")), nullptr);
    EXPECT_EQ(ItemController::FindItemByPivot(*second.GetPivot("Model")), &second) << "from a node of its model";
    second.Popup();
    EXPECT_EQ(ItemController::FindItemByState(State::POPUP), &second);
    EXPECT_EQ(first.Object().Name(), "Lamp");
    EXPECT_FALSE(first.Object().ActiveSelf()) << "made hidden";
    EXPECT_EQ(first.Object().GetNode().Parent(), &ItemController::instance->GetNode());

    Step(10);
    // Both items stand on the same spot, so their forward directions can be compared directly: -1
    // means opposite and 1 the same.
    EXPECT_NEAR(engine::math::Dot(first.GetNode().Forward(), piece.GetNode().Forward()), -1, 1e-3f)
        << "a new piece faces the other way";
    ItemController::ShowAllItems();
    Step(10);
    EXPECT_NEAR(engine::math::Dot(first.GetNode().Forward(), piece.GetNode().Forward()), 1, 1e-3f)
        << "shown, every item faces the same way";
}

TEST_F(ItemTest, MissingModelOrPivotsAreLogged)
{
    engine::Log::Capture capture;
    // Called directly because Make dereferences the result, which is null here.
    EXPECT_EQ(ItemController::CreateItem(Type("Ghost"), GeoPos(0, 0), 0), nullptr);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Item model not found: 'Ghost'"));

    Item& bare = Make("Bare");
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Warning, "'Bare' does not have")) << "the shared template has them";
    // The model brings no animated pivot of its own; Popup creates it, so it is null until then.
    EXPECT_EQ(bare.GetPivotAnim(), nullptr);
    bare.Popup();
    engine::Node* animated = bare.GetPivotAnim();
    ASSERT_NE(animated, nullptr) << "made from the anchor";
    // The resulting chain is item node, animated pivot, "Pivot": moving the animated pivot carries
    // the model along.
    EXPECT_EQ(animated->Parent(), &bare.GetNode());
    EXPECT_EQ(bare.GetPivot("Pivot")->Parent(), animated) << "the model hangs under it";
    const auto* blend = animated->Object().GetComponent<MultiLerp>();
    ASSERT_NE(blend, nullptr);
    EXPECT_TRUE(engine::math::Equal(blend->camFrontLocalPos, engine::Vec3(0, -0.2f, 0.95f)));
}

TEST_F(ItemTest, DestinationItemIsPickedUpOnce)
{
    Item& item = *ItemController::CreateItem(Type("Lamp"), *there, 0.2f);
    item.Popup();
    there->collectible = &item;
    // The limit lies between the two distances tried: 0.25 does nothing, 0.15 starts the pickup.
    ItemController::OnCityProximity(*there, 0.25f);
    EXPECT_EQ(item.state, State::POPUP) << "not near enough";
    ItemController::OnCityProximity(*there, 0.15f);
    EXPECT_EQ(item.state, State::PICKINGUP);
    EXPECT_EQ(item.current_city, nullptr);
    // Lets the clip advance, so that a restart by the second call would show as a smaller time.
    Step();
    const float played = item.anim->Time("item_pickup");
    ItemController::OnCityProximity(*there, 0.1f);
    EXPECT_GT(played, 0);
    EXPECT_FLOAT_EQ(item.anim->Time("item_pickup"), played) << "an item being picked up is not picked up again";
}

TEST_F(ItemTest, FollowerStopsWhereItsStepWouldPassTheTarget)
{
    Item& item = Make("Lamp");
    item.Popup();
    item.MoveToFollowers();
    PlayOut();
    ASSERT_EQ(item.state, State::FOLLOW);
    NPCController::player = nullptr;
    const engine::Vec3 at = item.GetNode().Position();
    // The target lies on the sphere of radius 6, only 0.00001 ahead, far less than a step covers,
    // so the very first step would pass it.
    item.WalkTo(engine::math::Normalized(at) * 6.0f + item.GetNode().Forward() * 1e-5f);
    EXPECT_TRUE(item.anim->IsPlaying("item_walk"));
    Step();
    // The walk ends in the same frame and the step is dropped.
    EXPECT_FALSE(item.isWalking);
    EXPECT_TRUE(engine::math::Equal(item.GetNode().Position(), at)) << "no step in that frame";
}

TEST_F(ItemTest, DodgeStepsAsideByTheOverlap)
{
    struct Case {
        engine::Vec3 pos;
        engine::Vec3 other;
        engine::Vec3 move;
        float minDist;
        engine::Vec3 expected;
    };
    // The other stands at (0, 0, 6) and moves along y. At x = 0.5 the distance is about 0.5, more
    // than 0.2, so nothing happens. At x = 0.1 it is about 0.1, which leaves an overlap of 0.1 and
    // a shift to about x = 0.2; the third row mirrors this. A zero vector as the expected value
    // marks the rows in which a shift is due.
    const Case cases[] = {
        {{0.5f, 0, 6}, {0, 0, 6}, {0, 1, 0}, 0.2f, engine::math::Normalized(engine::Vec3(0.5f, 0, 6)) * 6.0f},
        {{0.1f, 0, 6}, {0, 0, 6}, {0, 1, 0}, 0.2f, engine::Vec3(0, 0, 0)},
        {{-0.1f, 0, 6}, {0, 0, 6}, {0, 1, 0}, 0.2f, engine::Vec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const engine::Vec3 result = Item::Dodge(c.pos, c.other, c.move, c.minDist);
        // Dodge works from the position projected onto the sphere of radius 6, so the shift is
        // measured from there and not from the raw input.
        const engine::Vec3 a = engine::math::Normalized(c.pos) * 6.0f;
        if (c.expected != engine::Vec3(0)) {
            EXPECT_TRUE(engine::math::Equal(result, c.expected)) << "far enough: on the sphere, unmoved";
            continue;
        }
        const float overlap = c.minDist - engine::math::Length(a - engine::Vec3(0, 0, 6));
        EXPECT_NEAR(engine::math::Length(result - a), overlap, 1e-4f);
        // The product is positive only if the shift and the starting side have the same sign, so
        // one check serves both the left and the right case.
        EXPECT_GT((result.x - a.x) * a.x, 0) << "to the side it already is on";
        EXPECT_NEAR(result.y, a.y, 1e-5f) << "sideways of the other's movement";
    }
}

} // namespace
