/*
 * Feeds text entries to Task::Create and compares the resulting task, or the lack of one, with a
 * table. The fixture first builds a small world of cities, item types, characters and linked
 * missions, since an entry's words get their meaning from what is registered there. Each row also
 * states the expected warning, so parsing and error reporting are checked together.
 */
#include "MissionFixture.h"

#include "missions/Task.h"

#include "engine/base/Log.h"

using namespace game;
using Kind = Task::Type;

namespace {

// Null becomes an empty string, which lets a row write "" for a city that must not be set.
std::string NameOf(const City* city) { return city ? city->Object().Name() : ""; }

// Every option a case may expect, written as the words of the grammar.
std::string OptionsOf(const Task& t)
{
    std::string words;
    // Puts a space before every word but the first. The order is that of the calls below, not of
    // the entry: "queuenoiconpoofnospawn" reads back as "nospawn queue noicon poof".
    const auto add = [&words](bool set, const char* word) {
        if (set)
            words += words.empty() ? word : std::string(" ") + word;
    };
    add(t.adjustable, "+");
    add(t.nospawn, "nospawn");
    add(t.revealPosition, "camera");
    add(t.toPlayer, "player");
    add(t.equipWhenFound, "equip");
    add(t.keepInQueue, "queue");
    add(t.noIcon, "noicon");
    add(t.poof, "poof");
    return words;
}

class TaskCreateTest : public MissionFixture {
protected:
    TaskCreateTest()
    {
        quay = &AddCity("Quay", open);
        auto arrow = std::make_unique<ItemType>();
        arrow->name = "ARROW_CITY";
        ItemController::itemTypes.push_back(std::move(arrow));
        // Cap is a character as well as an item type, so "Fort=Cap" must fill both fields and
        // still become an NPC task.
        Character("Cap");
        NPCInfo& sailor = Character("Sailor");
        NPCInfo& ferryman = Character("Ferryman");
        host = &AddMission("Host", &Character("Hostess"), here);
        Mission& errand = AddMission("Sailor's errand", &sailor, there);
        // Puts the errand at Fort into the host's chain; the row "SmartSpawn=Sailor" expects to
        // find this mission and take its city.
        Chain({host, &errand});
        AddMission("Mill").rewardItem = &Type("Old Mill 1");
        Mission& first = AddMission("Ferry", &ferryman, there);
        Mission& second = AddMission("-Ferry 2", &ferryman, quay);
        Mission& third = AddMission("-Ferry 3", &ferryman, here);
        // With the first ferry mission completed, the second at Quay is the next one open. That is
        // why "anywhere=-Ferry 3" must yield "-Ferry 2" and Quay. The links are set by hand in
        // both directions.
        first.completed = true;
        first.nextMission = &second;
        second.prevMission = &first;
        second.nextMission = &third;
        third.prevMission = &second;
    }

    Mission* host = nullptr;
    game::City* quay = nullptr;
};

} // namespace

TEST_F(TaskCreateTest, EntriesOfTheGrammar)
{
    struct Case {
        const char* entry;
        // False means that Create returns null; the columns after it then go unchecked, apart from
        // the logged text.
        bool made;
        Kind type;
        const char* destination;
        const char* spawn;
        const char* item;
        const char* npc;
        const char* sub;
        const char* options;
        const char* logged;
    };
    // Similar rows mark the borders of the grammar. "Atlantis" alone gives no task, but before
    // "=Lamp" it gives an item task without a city and a warning. Item and city names ignore case,
    // as "+fort=lamp" shows, while "Nothing" must be written exactly: "nothing" is looked up as a
    // collectible and ends as IMPOSSIBLE.
    const Case cases[] = {
        {"Fort", true, Kind::CITY, "Fort", "", "", "", "", "nospawn", ""},
        {" Fort+ ", true, Kind::CITY, "Fort", "", "", "", "", "+ nospawn", ""},
        {"QUESTION", true, Kind::QUESTION, "", "", "", "", "", "nospawn", ""},
        {" ", false, Kind::IMPOSSIBLE, "", "", "", "", "", "", "Empty task (did you put a comma too much?)"},
        {"Atlantis", false, Kind::IMPOSSIBLE, "", "", "", "", "", "", "Unknown city \"Atlantis\""},
        {"Fort=Lamp=Cap", false, Kind::IMPOSSIBLE, "", "", "", "", "", "", "Subtask \"Fort=Lamp=Cap\" is missing ','"},
        {"Fort=Lamp", true, Kind::ITEM, "", "Fort", "Lamp", "", "", "", ""},
        {"+fort=lamp\n", true, Kind::ITEM, "", "Fort", "Lamp", "", "", "+", ""},
        {"Fort=Lamp:Camera player EQUIP", true, Kind::ITEM, "", "Fort", "Lamp", "", "", "camera player equip", ""},
        {"Fort=Lamp:queuenoiconpoofnospawn", true, Kind::ITEM, "", "Fort", "Lamp", "", "", "nospawn queue noicon poof", ""},
        {"Fort=ARROW_CITY", true, Kind::ITEM, "", "Fort", "ARROW_CITY", "", "", "poof", ""},
        {"Fort=Cap", true, Kind::NPC, "", "Fort", "Cap", "Cap", "", "", ""},
        {"Fort=Sailor", true, Kind::NPC, "", "Fort", "", "Sailor", "", "", ""},
        {"Fort=Hostess", false, Kind::IMPOSSIBLE, "", "", "", "", "", "", "Mission npc is looking for self - skipping this task"},
        {"Fort=Old Mill 1", true, Kind::ITEM, "", "Fort", "Old Mill 1", "", "Mill", "", ""},
        {"anywhere=-Ferry 3", true, Kind::NPC, "", "Quay", "", "Ferryman", "-Ferry 2", "", ""},
        {"SmartSpawn=Sailor", true, Kind::NPC, "", "Fort", "", "Sailor", "Sailor's errand", "", ""},
        {"anywhere=Lamp", true, Kind::ITEM, "", "", "Lamp", "", "", "", ""},
        {"NOSPAWN=Lamp", true, Kind::ITEM, "", "", "Lamp", "", "", "nospawn", ""},
        {"Harbour=Lamp", true, Kind::ITEM, "", "Harbour", "Lamp", "", "", "", "Task city \"Harbour\" is same as pickup city"},
        {"Harbour=Nothing", true, Kind::CITY, "Harbour", "Harbour", "", "", "", "nospawn", ""},
        {"Fort = Nothing ", true, Kind::CITY, "Fort", "Fort", "", "", "", "nospawn", ""},
        {"nospawn=Nothing", true, Kind::ALREADY_SATISFIED, "", "", "", "", "", "nospawn", ""},
        {"Atlantis=Lamp", true, Kind::ITEM, "", "", "Lamp", "", "", "", "Unknown city \"Atlantis\" in subtask"},
        {"Fort=Unicorn", true, Kind::IMPOSSIBLE, "", "Fort", "", "", "", "", "Unknown collectible \"Unicorn\" in subtask"},
        {"Fort=nothing", true, Kind::IMPOSSIBLE, "", "Fort", "", "", "", "", "Unknown collectible \"nothing\" in subtask"},
    };
    for (const Case& c : cases) {
        // A fresh capture per row, opened before Create, keeps warnings of earlier rows out.
        engine::Log::Capture log;
        const std::unique_ptr<Task> task = Task::Create(c.entry, *host);
        ASSERT_EQ(task != nullptr, c.made) << c.entry;
        // An empty logged column demands complete silence. The front() in that failure message is
        // evaluated only when the check fails, and then at least one line exists.
        if (*c.logged)
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string("Error in mission \"Host\"! ") + c.logged)) << c.entry;
        else
            EXPECT_TRUE(log.Lines().empty()) << c.entry << ": " << log.Lines().front().text;
        if (!task)
            continue;
        EXPECT_EQ(task->type, c.type) << c.entry;
        EXPECT_EQ(NameOf(task->destinationCity), c.destination) << c.entry;
        EXPECT_EQ(NameOf(task->spawnCity), c.spawn) << c.entry;
        // A new task starts with its unadjusted cities equal to the current ones.
        EXPECT_EQ(task->unadjustedSpawnCity, task->spawnCity) << c.entry;
        EXPECT_EQ(task->unadjustedDestinationCity, task->destinationCity) << c.entry;
        EXPECT_EQ(task->itemType ? task->itemType->name : "", c.item) << c.entry;
        EXPECT_EQ(task->npcInfo ? task->npcInfo->name : "", c.npc) << c.entry;
        EXPECT_EQ(task->subMission ? task->subMission->title : "", c.sub) << c.entry;
        EXPECT_EQ(OptionsOf(*task), c.options) << c.entry;
    }
}

// Without a city, "Nothing" is normally satisfied at once; dont_complete turns that into
// IMPOSSIBLE. With a city it stays a plain CITY task.
TEST_F(TaskCreateTest, NothingWithoutCityCanNeverBeMetInAMissionThatNeverCompletes)
{
    host->dont_complete = true;
    EXPECT_EQ(Task::Create("nospawn=Nothing", *host)->type, Kind::IMPOSSIBLE);
    EXPECT_EQ(Task::Create("anywhere=Nothing", *host)->type, Kind::IMPOSSIBLE);
    EXPECT_EQ(Task::Create("Fort=Nothing", *host)->type, Kind::CITY);
}
