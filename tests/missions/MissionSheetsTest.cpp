/*
 * Checks how CSV sheets become missions, chains, tasks and scripts, and which mistakes in them are
 * logged. A case points the content root at the fixture folder or at sheets it writes itself,
 * loads them, then looks missions up by title or compares the captured log. A sheet loaded by name
 * needs AnalyzeAllMissions afterwards to resolve what its cells refer to; the load without
 * arguments does the whole job. Missions, chains, regions and translations are static, so they are
 * reset around a case.
 */
#include "MissionFixture.h"

#include "missions/Act.h"
#include "missions/ActionSequence.h"
#include "missions/MissionController.h"
#include "missions/SuperMission.h"
#include "missions/Task.h"

#include "characters/ItemType.h"

#include "world/RegionController.h"
#include "world/WonderInfo.h"

#include "engine/base/Log.h"
#include "engine/platform/Localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace game;
using engine::LogLevel;

namespace {

// Thirteen columns. The cases' rows may stop early, which leaves the later cells out, so the
// commas in a row decide which column a text lands in: PICKUP_CITY is the 7th, SUBTASKS the 8th,
// ON_APPROACH the 9th, ON_ACCEPT the 10th and ON_COMPLETE the 12th.
constexpr const char* Header =
    "NPC_NAME,TYPE,MISSION_TITLE,LEVEL,REWARD,TIME,PICKUP_CITY,SUBTASKS,ON_APPROACH,ON_ACCEPT,ON_DECLINE,ON_COMPLETE,ON_STATUS\n";

// The fixture's world: Harbour and Fort in "Open", Quay in "USA", the regions "USA" and "Europe" known by
// name, four characters, the items' catalogue with the "Old Mill" souvenir. Sheets come from the fixture
// folder or are written by a case.
class MissionSheetsTest : public MissionFixture {
protected:
    MissionSheetsTest()
    {
        // The chains have a static store of their own, apart from the mission controller that the
        // base class resets.
        SuperMission::Reset();
        usa = &MakeRegion("USA", true);
        europe = &MakeRegion("Europe", false);
        RegionController::regions = {open, usa, europe};
        quay = &AddCity("Quay", usa);
        for (const char* name : {"Baker", "Pilot", "Guide", "Hostess"})
            Character(name);
        engine::Localization::Load({{"key", "en", "de"}});
        // The second language is chosen, so a load that ignored the current language and stayed at
        // index 0 would be noticed.
        engine::Localization::SetCurrentLanguage("de");
    }
    ~MissionSheetsTest() override
    {
        SuperMission::Reset();
        // The list would otherwise carry this case's regions into the next one.
        RegionController::regions.clear();
        engine::Localization::Reset();
    }

    static void LoadFixtureSheets()
    {
        engine::Resources::SetContentRoot(GLOBETRAIL_FIXTURES_DIR "/missions/sheets");
        // Reads the whole set of sheets, including the mission order and the translations, and
        // analyses the missions as well.
        MissionController::LoadFromCSV();
    }

    // Writes a sheet under the case's own content folder.
    void Write(const std::string& name, const std::string& text)
    {
        // The name may hold a folder: "data/missions_Case" becomes
        // "sheets/data/missions_Case.csv", so the parent folders are made first.
        const auto file = dataFolder / "sheets" / (name + ".csv");
        std::filesystem::create_directories(file.parent_path());
        // Binary mode writes the line ends just as the case gives them, which the carriage-return
        // case depends on. The stream is a temporary, closed at the end of the statement, so the
        // text is on disk before a load reads it.
        std::ofstream(file, std::ios::binary) << text;
        engine::Resources::SetContentRoot(dataFolder / "sheets");
    }

    // One mission sheet of a chain "Case" and the rows, read and analysed.
    void LoadRows(const std::string& rows, Region* start = nullptr)
    {
        Write("data/missions_Case", std::string(Header) + "#Case\n" + rows);
        MissionController::LoadFromCSV("data/missions_Case", start);
        // Titles, items and cities in the cells are resolved here, after the rows are in, so a row
        // may name a mission from another row.
        MissionController::AnalyzeAllMissions();
    }

    // For titles that must be there, as the result is dereferenced. To check that a mission is
    // absent, ask FindMissionByTitle directly.
    static Mission& Find(const std::string& title)
    {
        Mission* mission = MissionController::FindMissionByTitle(title);
        EXPECT_NE(mission, nullptr) << title;
        return *mission;
    }

    // Keeps the order of logging, so comparing the whole list also proves that nothing else was
    // logged at that level.
    static std::vector<std::string> Texts(const engine::Log::Capture& log, LogLevel level)
    {
        std::vector<std::string> texts;
        for (const auto& line : log.Lines())
            if (line.level == level)
                texts.push_back(line.text);
        return texts;
    }

    // Compares whole messages; a text that is just part of a line doesn't count.
    static bool Has(const engine::Log::Capture& log, LogLevel level, const std::string& text)
    {
        const auto texts = Texts(log, level);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    Region* usa = nullptr;
    Region* europe = nullptr;
    City* quay = nullptr;
};

std::vector<std::string> TitlesOf(const std::vector<Mission*>& missions)
{
    std::vector<std::string> titles;
    for (const Mission* m : missions)
        titles.push_back(m->title);
    return titles;
}

} // namespace

// The sheets in their order: rows to "TODO" or "OUT", chains by "#" rows (an empty one dropped), the chain
// carried into the next sheet, ids, regions and continuations; a missing sheet is skipped.
TEST_F(MissionSheetsTest, TheFixtureSheetsLoadIntoChainsWithIdsRegionsAndLinks)
{
    engine::Log::Capture log;
    LoadFixtureSheets();

    std::vector<std::string> titles;
    for (const auto& m : MissionController::missions)
        titles.push_back(m->title);
    // A leading dash marks a mission that continues the one of the same name without it.
    EXPECT_EQ(titles, (std::vector<std::string>{"Lone Loaf", "First Steps", "-First Steps", "Sky Tour", "Night Watch",
                          "Old Town", "-Old Town"}));

    std::vector<std::string> chains;
    for (const auto& chain : SuperMission::superMissions)
        chains.push_back(chain->title);
    // "Empty Chain" is missing, as it had no missions to keep.
    EXPECT_EQ(chains, (std::vector<std::string>{"Learning The Ropes", "Harbour Lights", "Old World Tales"}));
    const SuperMission& ropes = *SuperMission::superMissions[0];
    EXPECT_EQ(TitlesOf(ropes.missions), (std::vector<std::string>{"First Steps", "-First Steps", "Sky Tour"}));
    EXPECT_EQ(ropes.startMission, &Find("First Steps"));
    // A chain without a start mission is kept, so code that uses startMission has to expect null.
    EXPECT_EQ(SuperMission::superMissions[2]->startMission, nullptr);

    // Before the first chain of the first sheet: no chain, and nothing that reads one trips over it.
    Mission& lone = Find("Lone Loaf");
    EXPECT_EQ(lone.superMission, nullptr);
    EXPECT_FALSE(lone.IsStartMission());
    EXPECT_FALSE(lone.IsMainMission());
    EXPECT_TRUE(Has(log, LogLevel::Warning, "Mission 'Lone Loaf' on line 2 comes before the first chain and joins none"));

    // In the longer ids the front is ten letters of a chain's title, in lower case and without
    // spaces: "Learning The Ropes" gives "learningth". The digit after the dot counts the
    // continuation, so "-First Steps" follows 1.0 as 1.1. Two missions have the bare "1.0", so an
    // id alone need not be unique.
    const std::pair<const char*, const char*> ids[] = {{"Lone Loaf", "1.0"}, {"First Steps", "learningth1.0"},
        {"-First Steps", "learningth1.1"}, {"Sky Tour", "1.0"}, {"Night Watch", "harbourlig1.0"},
        {"Old Town", "harbourlig2.0"}, {"-Old Town", "harbourlig2.1"}};
    for (const auto& [title, id] : ids)
        EXPECT_EQ(Find(title).id, id) << title;

    EXPECT_EQ(Find("First Steps").lineInSheet, 4);
    // The link is set in both directions, so a chain of continuations can be walked either way.
    EXPECT_EQ(Find("-First Steps").prevMission, &Find("First Steps"));
    EXPECT_EQ(Find("First Steps").nextMission, &Find("-First Steps"));
    // A stationary predecessor hands on its pickup city.
    EXPECT_EQ(Find("-First Steps").pickupCity, here);

    EXPECT_EQ(Find("Sky Tour").region, usa);
    EXPECT_EQ(Find("Night Watch").region, usa);
    EXPECT_EQ(Find("Old Town").region, europe);
    EXPECT_EQ(Find("Lone Loaf").region, open);
    EXPECT_TRUE(Find("Sky Tour").adjustable);
    EXPECT_EQ(Find("Sky Tour").unadjustedPickupCity, quay);

    // The key column is not counted, so "en" is 0 and "de" is 1.
    EXPECT_EQ(MissionController::current_language_idx, 1);
    EXPECT_EQ(NPCController::FindNPCInfoByName("Baker")->missions.size(), 2u);
}

// Every message of the fixture, at its level, and no other.
TEST_F(MissionSheetsTest, TheFixtureSheetsLogEachFindingAtItsLevel)
{
    engine::Log::Capture log;
    LoadFixtureSheets();
    // The last message sums up the missing texts in one line, with their number and the first id,
    // so an incomplete translation doesn't flood the log.
    const std::vector<std::string> errors = {
        "The super-mission named 'Empty Chain' does not have any active sub-missions. Supermission will be ignored.",
        "Unknown action '<SAYY:Hostess,typo>' in mission 'Night Watch'. Using as SAY command.",
        "Mission 'Old Town' on line 7 is DontComplete, but OnComplete is not empty.",
        "Mission 'Old Town' on line 7 is DontComplete, but has a next mission.",
        "Mission 'one break' has 1 line breaks before @. 3 expected.",
        "SuperMission named 'Old World Tales' does not have a start-mission.",
        "Error in mission order sheet line 5: unknown mission or region 'Nowhere Land'",
        "Sheet 'data/mission_translation' lacks 17 of the 19 texts the missions show (the first: 'learningth1.0s1a0')",
    };
    for (const std::string& text : errors)
        EXPECT_TRUE(Has(log, LogLevel::Error, text)) << text;
    EXPECT_TRUE(Has(log, LogLevel::Warning, "Mission 'Sky Tour' has unknown prerequisite 'Nowhere'"));
    EXPECT_TRUE(Has(log, LogLevel::Warning, "Mission 'Night Watch' has unknown reward 'Nope'"));
    // The third warning is the one about "Lone Loaf", checked in the case above. Comparing the
    // counts makes any further message fail, and the printed list shows which one it was.
    EXPECT_EQ(Texts(log, LogLevel::Warning).size(), 3u) << ::testing::PrintToString(Texts(log, LogLevel::Warning));
    EXPECT_EQ(Texts(log, LogLevel::Error).size(), errors.size()) << ::testing::PrintToString(Texts(log, LogLevel::Error));
}

// TYPE words anywhere in the cell, any case; the later word of the table wins.
TEST_F(MissionSheetsTest, TypeWordsAndFlags)
{
    struct Case {
        const char* cell;
        Mission::Type type;
        bool stationary, dontDisappear, dontComplete, autostart;
    };
    // "match tag along fetch" ends as MATCH although "fetch" stands last in the cell, so the place
    // in the cell doesn't matter. It isn't stationary either, though "fetch" alone is: that flag
    // follows the winning word. "tagalong" lacks the space and matches nothing.
    const Case cases[] = {
        {"fetch", Mission::Type::FETCH, true, false, false, false},
        {"Stationary", Mission::Type::GROUP, true, false, false, false},
        {"tag along", Mission::Type::GUIDE_ITEMS, false, false, false, false},
        {"match", Mission::Type::MATCH, false, false, false, false},
        {"fetch stationary", Mission::Type::GROUP, true, false, false, false},
        {"match tag along fetch", Mission::Type::MATCH, false, false, false, false},
        {"fetch continue dontcomplete autostart", Mission::Type::FETCH, true, true, true, true},
        {"tagalong", Mission::Type::UNKNOWN, false, false, false, false},
    };
    std::string rows;
    // The index in the title ties a mission to its case, so the second loop can find it again.
    for (size_t i = 0; i < std::size(cases); ++i)
        rows += "Baker," + std::string(cases[i].cell) + ",T" + std::to_string(i) + ",1\n";
    engine::Log::Capture log;
    LoadRows(rows);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Mission& m = Find("T" + std::to_string(i));
        EXPECT_EQ(m.type, cases[i].type) << cases[i].cell;
        EXPECT_EQ(m.stationary, cases[i].stationary) << cases[i].cell;
        EXPECT_EQ(m.dont_disappear, cases[i].dontDisappear) << cases[i].cell;
        EXPECT_EQ(m.dont_complete, cases[i].dontComplete) << cases[i].cell;
        EXPECT_EQ(m.autostart, cases[i].autostart) << cases[i].cell;
    }
    EXPECT_TRUE(Has(log, LogLevel::Warning, "Mission 'T7' has unknown type 'tagalong'"));
}

TEST_F(MissionSheetsTest, RewardEntries)
{
    struct Case {
        const char* cell;
        int stars, gems, coins;
        const char* item;
        bool souvenir;
        const char* tag;
    };
    // A bare number means stars. Entries are parted by commas and trimmed, and the part before "="
    // is searched for the reward words, so "StarGem=7" gives 7 stars and 7 gems. Unlike TYPE the
    // words mind their case, so "gem=3" gives nothing, and neither does an entry with two equals
    // signs such as "Gem=Coins=5".
    const Case cases[] = {
        {"5", 5, 0, 0, "", false, ""},
        {"\"Gems=2, Coins = 300, Stars=4\"", 4, 2, 300, "", false, ""},
        {"\"Piece=Old Mill 1, Wonder= Old Mill , Tag= sailor \"", 0, 0, 0, "Old Mill 1", true, "sailor"},
        {"Sight=Lamp", 0, 0, 0, "Lamp", false, ""},
        {"\"Gem=Coins=5, x\"", 0, 0, 0, "", false, ""},
        {"gem=3", 0, 0, 0, "", false, ""},
        {"StarGem=7", 7, 7, 0, "", false, ""},
        {"Wonder=Atlantis", 0, 0, 0, "", false, ""},
    };
    std::string rows;
    for (size_t i = 0; i < std::size(cases); ++i)
        rows += "Baker,fetch,R" + std::to_string(i) + ",1," + cases[i].cell + "\n";
    // Unknown rewards leave the mission itself in place, so each row can still be found below.
    LoadRows(rows);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Mission& m = Find("R" + std::to_string(i));
        EXPECT_EQ(m.starReward, cases[i].stars) << cases[i].cell;
        EXPECT_EQ(m.gemReward, cases[i].gems) << cases[i].cell;
        EXPECT_EQ(m.moneyReward, cases[i].coins) << cases[i].cell;
        // A mission without a reward item counts as the empty name, so one column of the table
        // covers both.
        EXPECT_EQ(m.rewardItem ? m.rewardItem->name : "", cases[i].item) << cases[i].cell;
        // "Wonder=Atlantis" names no known souvenir and leaves the pointer null, so it has to be
        // checked before use.
        EXPECT_EQ(m.souvenir != nullptr, cases[i].souvenir) << cases[i].cell;
        EXPECT_EQ(m.tagReward, cases[i].tag) << cases[i].cell;
    }
}

// LEVEL: the last integer is the level; missions and items become prerequisites, a region alone nothing.
TEST_F(MissionSheetsTest, LevelEntriesAndPrerequisites)
{
    engine::Log::Capture log;
    // Traced through "Next": 2 sets the level and 7 replaces it, "Base" becomes a mission and
    // "Lamp", once trimmed of line break and spaces, an item. "Europe" adds nothing and "Nowhere"
    // just warns, which leaves two prerequisites.
    LoadRows("Baker,fetch,Base,1\n"
             "Baker,fetch,Next,\"2, Base,\n Lamp , Europe, 7, Nowhere\"\n"
             "Baker,fetch,Tutorial part,-1\n");
    const Mission& next = Find("Next");
    EXPECT_EQ(next.level, 7);
    ASSERT_EQ(next.prerequisites.size(), 2u);
    EXPECT_EQ(next.prerequisites[0].mission, &Find("Base"));
    EXPECT_EQ(next.prerequisites[1].item, &Type("Lamp"));
    // A level of -1 marks a tutorial mission.
    EXPECT_TRUE(Find("Tutorial part").IsTutorial());
    EXPECT_EQ(Texts(log, LogLevel::Warning), std::vector<std::string>{"Mission 'Next' has unknown prerequisite 'Nowhere'"});
}

// The row rules: fewer than four cells or an empty LEVEL is no mission; a region row moves the rows below.
TEST_F(MissionSheetsTest, RowRules)
{
    // "Short" has three cells and "NoLevel" an empty fourth one. The row "Europe" consists of a
    // region's name alone.
    LoadRows("Baker,fetch,Short\n"
             "Baker,fetch,NoLevel,,3\n"
             "Baker,fetch,InStart,1\n"
             "Europe\n"
             "Baker,fetch,InEurope,1\n"
             "Baker,fetch,AtQuay,1,,,Quay\n",
        usa);
    EXPECT_EQ(MissionController::FindMissionByTitle("Short"), nullptr);
    EXPECT_EQ(MissionController::FindMissionByTitle("NoLevel"), nullptr);
    // No region row stands above it, so it takes the start region given to the load.
    EXPECT_EQ(Find("InStart").region, usa);
    EXPECT_EQ(Find("InEurope").region, europe);
    // The row stands below "Europe", but the region of its pickup city wins, and Quay lies in
    // "USA".
    EXPECT_EQ(Find("AtQuay").region, usa);
    // Skipped rows still count as lines: header, chain row and the two rows that are no mission
    // come before it.
    EXPECT_EQ(Find("InStart").lineInSheet, 5);
}

TEST_F(MissionSheetsTest, RowFindingsAreWarnings)
{
    engine::Log::Capture log;
    LoadRows("Baker,fetch,,1\n"
             "Baker,fetch,Pilot,1\n"
             "Baker,fetch,Lamp,1\n"
             "Nobody,fetch,Stranger,1\n"
             "Baker,fetch,stranger,1,,,Atlantis\n"
             "Baker,fetch,-Lost Walk,1\n");
    // "stranger" clashes with "Stranger", so titles are compared without regard to case. It gets
    // two warnings, which shows that one finding doesn't end the checks of a row.
    EXPECT_EQ(Texts(log, LogLevel::Warning), (std::vector<std::string>{
                                                 "Mission 'Pilot' has same title as npc, please rename.",
                                                 "Mission 'Lamp' has same title as item, please rename.",
                                                 "Mission 'Stranger' has unknown character 'Nobody'",
                                                 "Mission 'stranger' on line 7 does not have a unique mission title or unique npc",
                                                 "Mission 'stranger' has unknown pickup city 'Atlantis'",
                                                 "Mission '-Lost Walk' on line 8 continues unknown mission 'Lost Walk'",
                                             }));
    // An empty title is the character's name, which is no finding.
    EXPECT_EQ(MissionController::missions.front()->title, "Baker");
    // Without a character there are no scripts at all.
    EXPECT_EQ(Find("Stranger").actionsOnAccept, nullptr);
}

// The accept script always begins with SPAWN_TASKS; the offer of a chain's start mission asks yes or cancel.
TEST_F(MissionSheetsTest, ScriptCells)
{
    // "===" parts a cell into acts, so "One===Two" gives two of them, and "Go" is the accept cell.
    LoadRows("Baker,fetch,Start,1,,,,,One===Two,Go\n"
             "Baker,fetch,Empty,1\n"
             "Baker,fetch,Own,1,,,,,Hi,a===<SPAWN_TASKS>\n");
    const Mission& start = Find("Start");
    ASSERT_EQ(start.actionsOnApproach->actions.size(), 2u);
    // Just the last act of the offer asks the yes or cancel question; the one before it can be
    // confirmed or broken off.
    EXPECT_EQ(start.actionsOnApproach->actions[0]->response, Act::Response::OK_CANCEL);
    EXPECT_EQ(start.actionsOnApproach->actions[1]->response, Act::Response::YES_CANCEL);
    const auto& accept = start.actionsOnAccept->actions;
    ASSERT_EQ(accept.size(), 2u);
    EXPECT_EQ(accept[0]->type, Act::Type::SPAWN_TASKS);
    // The added step must be linked to the act after it, or the script would end once the tasks
    // are spawned.
    EXPECT_EQ(accept[0]->nextAction, accept[1].get());
    // The id ends in a0 although the act stands second: "Go" is the first in its own cell, and the
    // step put before it doesn't shift the numbering.
    EXPECT_EQ(accept[1]->id, "s1a0");

    const auto& empty = Find("Empty").actionsOnAccept->actions;
    // An empty accept cell still yields a script, while the empty approach cell below leaves a
    // null pointer.
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]->type, Act::Type::SPAWN_TASKS);
    EXPECT_EQ(empty[0]->id, "s2a0");
    EXPECT_EQ(Find("Empty").actionsOnApproach, nullptr);

    // The cell names SPAWN_TASKS itself, so no further one is added and two acts stay two.
    EXPECT_EQ(Find("Own").actionsOnAccept->actions.size(), 2u);
    // "Own" is not the chain's start mission, so its offer has a plain OK.
    EXPECT_EQ(Find("Own").actionsOnApproach->actions[0]->response, Act::Response::OK);
}

TEST_F(MissionSheetsTest, SubtasksAreBuiltWithTheirUnadjustedCities)
{
    // "Fort=Lamp" becomes an item task that spawns at Fort, "question" a question task and
    // "Harbour=Nothing" a task with Harbour as its destination. "Nowhere" yields no task, hence
    // three from four entries.
    LoadRows("Baker,fetch,Errand,1,,,Quay,\"Fort=Lamp, question, Harbour=Nothing, Nowhere\"\n");
    const Mission& errand = Find("Errand");
    ASSERT_EQ(errand.tasks.size(), 3u);
    EXPECT_EQ(errand.tasks[0]->type, Task::Type::ITEM);
    EXPECT_EQ(errand.tasks[0]->unadjustedSpawnCity, there);
    EXPECT_EQ(errand.tasks[1]->type, Task::Type::QUESTION);
    EXPECT_EQ(errand.tasks[2]->unadjustedDestinationCity, here);
    // A second analysis rebuilds rather than appends.
    MissionController::AnalyzeAllMissions();
    EXPECT_EQ(errand.tasks.size(), 3u);
}

TEST_F(MissionSheetsTest, TheFiveValidations)
{
    // "Held" breaks two rules at once, as "-Held" below it makes it a mission with a next one.
    // "Fine" starts by itself and has no offer, so it breaks none.
    LoadRows("Baker,fetch autostart,AutoWithOffer,1,,,,,x\n"
             "Baker,fetch,NoOffer,1\n"
             "Baker,fetch dontcomplete,Closing,1,,,,,x,,,y\n"
             "Baker,fetch dontcomplete continue,Held,1,,,,,x\n"
             "Baker,fetch,-Held,1,,,,,x\n"
             "Baker,fetch autostart,Fine,1\n");
    // The capture begins after the load, so the list below holds what ValidateMissions logs and
    // nothing from reading the rows.
    engine::Log::Capture log;
    MissionController::ValidateMissions();
    EXPECT_EQ(Texts(log, LogLevel::Error), (std::vector<std::string>{
                                               "Mission 'AutoWithOffer' on line 3 is Autostart, but OnApproach is not empty.",
                                               "Mission 'NoOffer' on line 4 is not Autostart, but OnApproach is empty.",
                                               "Mission 'Closing' on line 5 is DontComplete, but OnComplete is not empty.",
                                               "Mission 'Held' on line 6 is DontComplete, but has a next mission.",
                                               "Mission 'Held' on line 6 is Continue, but has a next mission.",
                                           }));
}

// A sheet saved with carriage-return line ends, inside quoted cells too: every keyword still matches.
TEST_F(MissionSheetsTest, CarriageReturnsBreakNoKeyword)
{
    engine::Log::Capture log;
    // Written without LoadRows, because the chain row has to end in a carriage return too. Five
    // quoted cells hold line breaks in the middle or at the end, where a leftover "\r" would cling
    // to a word such as "fetch" or "Cap" and keep it from matching.
    Write("data/missions_Case", std::string(Header) + "#Case\r\n"
                                                      "Baker,\"fetch\r\nautostart\",Windows,\"2,\r\nLamp\",\"Gems=2,\r\nStars=1\",,Fort,"
                                                      "\"Harbour=Cap\r\n\",,\"<SAY:Baker,a>===\r\n<SAY:Baker,b>\"\r\n");
    MissionController::LoadFromCSV("data/missions_Case", nullptr);
    MissionController::AnalyzeAllMissions();
    const Mission& m = Find("Windows");
    EXPECT_EQ(m.type, Mission::Type::FETCH);
    EXPECT_TRUE(m.autostart);
    EXPECT_EQ(m.level, 2);
    ASSERT_EQ(m.prerequisites.size(), 1u);
    EXPECT_EQ(m.prerequisites[0].item, &Type("Lamp"));
    EXPECT_EQ(m.gemReward, 2);
    EXPECT_EQ(m.starReward, 1);
    EXPECT_EQ(m.pickupCity, there);
    ASSERT_EQ(m.tasks.size(), 1u);
    EXPECT_EQ(m.tasks[0]->itemType, &Type("Cap"));
    // The two SAY acts and the SPAWN_TASKS step in front of them.
    ASSERT_EQ(m.actionsOnAccept->actions.size(), 3u);
    EXPECT_EQ(m.actionsOnAccept->actions[2]->type, Act::Type::SAY);
    // An unmatched keyword or name would have been logged, so a count of zero covers the cells not
    // checked one by one.
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0)
        << ::testing::PrintToString(Texts(log, LogLevel::Warning));
}

// The translation sheet: no header skip, short rows ignored, the icon line's three breaks checked.
TEST_F(MissionSheetsTest, TranslationSheetAndLanguage)
{
    // "three" has exactly three breaks before the "@" and passes. "two" is wrong in both
    // languages, with 2 and 4 breaks, and is reported once for each.
    Write("data/mission_translation", "key,en,de\n"
                                      "hello,Hello,Hallo\n"
                                      "lonely\n"
                                      "short,Only\n"
                                      "three,\"a\n\n\n@Lamp\",b\n"
                                      "two,\"a\n\n@Lamp\",\"\n\n\n\n@Lamp\"\n");
    engine::Log::Capture log;
    MissionController::LoadTranslationFile();
    EXPECT_EQ(Texts(log, LogLevel::Error), (std::vector<std::string>{"Mission 'two' has 2 line breaks before @. 3 expected.",
                                               "Mission 'two' has 4 line breaks before @. 3 expected."}));
    // A row with a key and no text would leave an entry without any language to read from.
    EXPECT_EQ(MissionController::translation.count("lonely"), 0u);
    // The first row is stored like any other. Its values are the language names, in the same order
    // as the texts in the other rows, and the key itself is not among them.
    EXPECT_EQ(MissionController::translation.at("key"), (std::vector<std::string>{"en", "de"}));
    // A wrong number of breaks is reported but the text is stored unchanged.
    EXPECT_EQ(MissionController::translation.at("two")[0], "a\n\n@Lamp");

    MissionController::SetLanguage("de");
    EXPECT_EQ(MissionController::GetTranslation("hello"), "Hallo");
    // "short" has no German text, so the first language steps in.
    EXPECT_EQ(MissionController::GetTranslation("short"), "Only");

    // A second capture, so the messages about "two" don't mix with those about the language.
    engine::Log::Capture unknown;
    MissionController::SetLanguage("fr");
    // The index goes back to 0 and doesn't stay on "de", so the texts remain readable after an
    // unknown language.
    EXPECT_EQ(MissionController::current_language_idx, 0);
    EXPECT_EQ(Texts(unknown, LogLevel::Error), std::vector<std::string>{"Mission translation language 'fr'not found"});

    // The "key" row is where a language name is looked up. Without it even "de" can't be found,
    // and the index falls back to 0.
    MissionController::translation.erase("key");
    MissionController::SetLanguage("de");
    EXPECT_EQ(MissionController::current_language_idx, 0);
    // The count is still the one error from "fr", so a missing "key" row is passed over in
    // silence.
    EXPECT_EQ(unknown.Count(LogLevel::Error), 1);
}

TEST_F(MissionSheetsTest, MissionOrderTagsAndRegionObjectives)
{
    LoadFixtureSheets();
    const Mission& watch = Find("Night Watch");
    // The recipe has three entries, but 3 is a number, as in a LEVEL cell, and becomes no
    // prerequisite. The two tags remain, in the order they were written.
    EXPECT_EQ(watch.prerequisiteRecipe, "3, flyer, sailor");
    ASSERT_EQ(watch.prerequisites.size(), 2u);
    EXPECT_EQ(watch.prerequisites[0].tag, "flyer");
    EXPECT_EQ(watch.prerequisites[1].tag, "sailor");
    EXPECT_EQ(watch.tagReward, "lights");
    EXPECT_EQ(europe->objectives_recipe, "travelledkm=10, travelledkm=20, travelledkm=30");
    // One start only: a second load changes nothing.
    MissionController::LoadFromCSV();
    // Seven is the number the first load gave, so no mission was added twice.
    EXPECT_EQ(MissionController::missions.size(), 7u);
}
