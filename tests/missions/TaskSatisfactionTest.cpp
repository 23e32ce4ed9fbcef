/*
 * Checks when a task, and a whole mission, counts as satisfied. Asking is not a pure read:
 * IsSatisfied reserves the item or walker it finds, recorded in the task and, for items, on the
 * item too, so the order in which tasks are asked decides who gets what. The reservation lapses
 * with the next frame. Table tests rebuild the world for each row, because leftovers could satisfy
 * the next one.
 */
#include "MissionFixture.h"

#include "missions/Task.h"

#include <functional>

using namespace game;

namespace {

class TaskSatisfactionTest : public MissionFixture {
protected:
    TaskSatisfactionTest() : host(AddMission("Host", &Character("Hostess"))) {}

    // The host owns the task. The reference survives further additions, since only the owning
    // pointers move, but it dies when host.tasks is cleared.
    Task& Add(const char* entry)
    {
        host.tasks.push_back(Task::Create(entry, host));
        return *host.tasks.back();
    }
    // Activates the item and puts it in the line behind the player, where an item task looks for
    // it.
    Item& InLine(const char* type)
    {
        Item& item = Make(type);
        item.Object().SetActive(true);
        Follow(item);
        return item;
    }

    Mission& host;
};

} // namespace

// The first task asked claims the only lamp, so the second stays unmet until another lamp joins.
// The second must then take the new lamp and leave the first claim alone.
TEST_F(TaskSatisfactionTest, TwoTasksOfOneTypeClaimDifferentItems)
{
    Task& first = Add("Fort=Lamp");
    Task& second = Add("Fort=Lamp");
    Item& lamp = InLine("Lamp");
    EXPECT_TRUE(first.IsSatisfied());
    EXPECT_FALSE(second.IsSatisfied());
    EXPECT_EQ(lamp.reservedBy, &first);
    EXPECT_TRUE(first.IsSatisfied()) << "its own claim still counts";

    Item& other = InLine("Lamp");
    EXPECT_TRUE(second.IsSatisfied());
    EXPECT_EQ(second.reservation.Get(), &other);
    EXPECT_EQ(first.reservation.Get(), &lamp);
}

TEST_F(TaskSatisfactionTest, AClaimLastsOneFrame)
{
    Task& first = Add("Fort=Lamp");
    Task& second = Add("Fort=Lamp");
    Item& lamp = InLine("Lamp");
    ASSERT_TRUE(first.IsSatisfied());
    Step();
    EXPECT_EQ(lamp.reservedBy, nullptr);
    EXPECT_EQ(first.reservation.Get(), nullptr);
    // The order is reversed on purpose: asked first this time, the second task gets the lamp and
    // the first goes without.
    EXPECT_TRUE(second.IsSatisfied()) << "the lapsed item is free for whichever task asks first";
    EXPECT_FALSE(first.IsSatisfied());
}

TEST_F(TaskSatisfactionTest, ItemsMetWithoutTheLine)
{
    struct Case {
        const char* what;
        const char* entry;
        // Runs after the task is added and before it is asked, so it can change the world or the
        // task itself.
        std::function<void(Task&)> arrange;
        bool satisfied;
    };
    // Owning one is enough for "Old Mill 1" but not for a plain lamp, and a cap counts when worn
    // but not while it lies on the ground.
    const Case cases[] = {
        {"nothing anywhere", "Fort=Lamp", [](Task&) {}, false},
        {"another type in the line", "Fort=Lamp", [this](Task&) { InLine("Gem"); }, false},
        {"picked up", "Fort=Lamp", [](Task& t) { t.pickedup = true; }, true},
        {"delivered", "Fort=Lamp", [](Task& t) { t.delivered = true; }, true},
        {"a piece owned", "Fort=Old Mill 1", [](Task&) { Type("Old Mill 1").num_acquired = 1; }, true},
        {"a plain item owned", "Fort=Lamp", [](Task&) { Type("Lamp").num_acquired = 1; }, false},
        {"the worn hat", "Fort=Cap", [](Task&) { Make("Cap").state = Item::State::EQUIPPED; }, true},
        {"a hat on the ground", "Fort=Cap", [](Task&) { Make("Cap"); }, false},
    };
    for (const Case& c : cases) {
        // Clears what the previous row left. Without it the worn cap would also satisfy the row
        // with a cap on the ground. The item list is emptied last, since its pointers are needed
        // to destroy the objects.
        host.tasks.clear();
        for (Item* item : GameState::items)
            engine::SceneObject::Destroy(item->Object());
        runtime->FlushRemovals();
        GameState::items.clear();
        FollowController::listFollowers.clear();
        Type("Lamp").num_acquired = 0;
        Type("Old Mill 1").num_acquired = 0;
        Task& task = Add(c.entry);
        c.arrange(task);
        EXPECT_EQ(task.IsSatisfied(), c.satisfied) << c.what;
    }
}

TEST_F(TaskSatisfactionTest, CharactersMeetTheirTaskWhereTheyStand)
{
    NPCInfo& sailor = Character("Sailor");
    struct Case {
        const char* what;
        game::City* sailorAt;
        bool follows;
        game::City* hostAt;
        bool hostFollows;
        bool active;
        bool satisfied;
    };
    // A null city goes with a character who follows. If the host follows, the sailor has to be in
    // the player's city: here satisfies the task, there does not.
    const Case cases[] = {
        {"in the line", nullptr, true, there, false, false, true},
        {"beside the host", there, false, there, false, true, true},
        {"beside the host of an inactive mission", there, false, there, false, false, false},
        {"elsewhere", here, false, there, false, true, false},
        {"where the player is, the host following", here, false, nullptr, true, true, true},
        {"elsewhere, the host following", there, false, nullptr, true, true, false},
    };
    for (const Case& c : cases) {
        host.tasks.clear();
        FollowController::listFollowers.clear();
        GameState::activeMissions.Erase(&host);
        Task& task = Add("Fort=Sailor");
        NPC& walker = Walker(sailor, c.sailorAt);
        NPC& hostess = Walker(*host.npcInfo, c.hostAt, &host);
        if (c.follows)
            Follow(walker);
        if (c.hostFollows)
            Follow(hostess);
        if (c.active)
            GameState::activeMissions.Insert(&host);
        EXPECT_EQ(task.IsSatisfied(), c.satisfied) << c.what;
        // The walker must be reserved exactly when the task is satisfied; a failed check may not
        // leave a claim behind.
        EXPECT_EQ(task.reservation.Get() == &walker, c.satisfied) << c.what;
        // Each row creates its own walkers, so the list is emptied before the old ones are
        // destroyed and no stale pointer is found later.
        NPCController::listNPCs.clear();
        engine::SceneObject::Destroy(walker.Object());
        engine::SceneObject::Destroy(hostess.Object());
        runtime->FlushRemovals();
    }
}

TEST_F(TaskSatisfactionTest, OtherKinds)
{
    Character("Sailor");
    EXPECT_FALSE(Add("Fort=Sailor").IsSatisfied()) << "a character without a walker";
    EXPECT_FALSE(Add("Fort").IsSatisfied());
    EXPECT_TRUE(Add("Harbour").IsSatisfied());
    EXPECT_TRUE(Add("question").IsSatisfied());
    EXPECT_TRUE(Add("nospawn=Nothing").IsSatisfied());
    EXPECT_FALSE(Add("Fort=Unicorn").IsSatisfied());
}

// Goes through the conditions in one sequence, each step building on the state before it.
TEST_F(TaskSatisfactionTest, MissionIsMetWhenEveryTaskOfItsCharactersMissionIs)
{
    EXPECT_FALSE(host.IsSatisfied()) << "no walker";
    NPC& hostess = Walker(*host.npcInfo, there, &host);
    EXPECT_TRUE(host.IsSatisfied()) << "no tasks";
    Task& lamp = Add("Fort=Lamp");
    Task& question = Add("question");
    EXPECT_FALSE(host.IsSatisfied());
    InLine("Lamp");
    EXPECT_TRUE(host.IsSatisfied());
    EXPECT_TRUE(lamp.reservation.Get() != nullptr);
    (void)question;

    Mission& other = AddMission("Other");
    other.tasks.push_back(Task::Create("Fort", other));
    // The host is now judged by the other mission's task, Fort, while the player is in Harbour, so
    // it fails although its own tasks are met.
    hostess.currentMission = &other;
    EXPECT_FALSE(host.IsSatisfied()) << "the tasks of the mission the walker carries count";

    // With dont_complete set, completed does not count and the walker's unmet task still decides.
    // Once the flag is off, completed is enough.
    host.dont_complete = true;
    host.completed = true;
    EXPECT_FALSE(host.IsSatisfied());
    host.dont_complete = false;
    engine::SceneObject::Destroy(hostess.Object());
    runtime->FlushRemovals();
    EXPECT_TRUE(host.IsSatisfied()) << "completed, even without a walker";
}
