#include "SaveWorldFixture.h"

#include "world/QuestionSheetHooks.h"

#include "core/DependencyHooks.h"
#include "core/GameState_Load.h"
#include "core/GameState_Reset.h"
#include "core/MigrationHooks.h"
#include "core/Utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace {

using game::GameState;
using game::GameState_Load;
using game::GameState_Reset;
using game::GameState_Save;
using engine::LogLevel;

// "key = value" lines of a save file, the checksum left out: it follows from the rest.
std::map<std::string, std::string> Entries(const std::string& text)
{
    std::map<std::string, std::string> entries;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(" = ");
        if (at != std::string::npos && line.substr(0, at) != "cs")
            entries[line.substr(0, at)] = line.substr(at + 3);
    }
    return entries;
}

class RecordingGraph final : public game::DependencyHooks {
public:
    void SetTagAcquired(std::string_view name) override { acquired.insert("TAG " + std::string(name)); }
    void SetRegionAcquired(std::string_view name) override { acquired.insert("REGION " + std::string(name)); }
    void SetItemAcquired(std::string_view name) override { acquired.insert("ITEM " + std::string(name)); }
    void SetCharacterAcquired(std::string_view name) override { acquired.insert("CHARACTER " + std::string(name)); }
    void ResetAllAcquisitions() override { acquired.clear(); }
    std::set<std::string> acquired;
};

class RecordingSheets final : public game::QuestionSheetHooks {
public:
    void ContinueAt(game::QuestionSheet&, int question) override { next = question; }
    int next = -1;
};

class RecordingStory final : public game::MigrationHooks {
public:
    void ResetStory() override { calls.push_back("reset"); }
    Chain CheckChain(std::string_view title) override
    {
        if (title == "Road, west")
            return Chain::Present;
        return title == "Lost road" ? Chain::Missing : Chain::Unknown;
    }
    void CompleteChain(std::string_view title) override { calls.push_back("complete " + std::string(title)); }
    std::vector<std::string> calls;
};

// The small world saved, then loaded into a run that starts with other values.
class SaveLoadTest : public SaveWorldFixture {
protected:
    SaveLoadTest()
    {
        settings.numPrevCitiesToStore = 2;
        game::Hook<game::DependencyHooks>::Set(&graph);
    }

    ~SaveLoadTest() override { game::Hook<game::DependencyHooks>::Reset(); }

    // What a fresh run holds before its load.
    void ForgetTheRun()
    {
        GameState::SetMoney(1);
        GameState::SetGems(1);
        GameState::gemsEarnedButNotYetAdded = 0;
        GameState::numTotalStars = 0;
        GameState::level = 0;
        GameState::currentCity = nullptr;
        GameState::queuePrevCities.clear();
        GameState::acquiredTags.clear();
        GameState::acquiredSouvenirs.clear();
        souvenir.acquired = false;
        for (game::City* city : game::CityController::listCities) {
            city->numVisits = 0;
            city->numCompletedRounds = 0;
            city->wrongAnswersInRounds.clear();
        }
        for (game::Region* region : game::RegionController::regions)
            region->unlocked = region->arrived = false;
    }

    // The saved store, changed by edit, loaded.
    bool LoadEdited(const std::function<void(game::SaveFile&)>& edit)
    {
        GameState_Save::Fill(0);
        game::SaveFile& store = *GameState::saveBoxCurrent;
        edit(store);
        ForgetTheRun();
        return GameState_Load::LoadGameState(store);
    }

    game::GameSettings& settings = engine::SceneObject::Create("Settings").AddComponent<game::GameSettings>();
    RecordingGraph graph;
};

TEST_F(SaveLoadTest, SaveLoadSaveKeepsEveryKeyButThoseTheLoadUpdates)
{
    GameState::tokenRegenTime = engine::DateTime::FromParts(2026, 3, 14, 12); // in the future
    GameState::SaveGameState();
    const auto first = Entries(ReadText(SavePath()));
    ForgetTheRun();
    engine::WallClock::SetFixed(engine::DateTime::FromParts(2026, 3, 14, 10, 30, 0), 120);
    GameState::Init();
    ASSERT_TRUE(GameState::LoadGameState(0));
    engine::WallClock::SetFixed(engine::DateTime::FromParts(2026, 3, 14, 10, 30, 1), 120); // a second of play
    GameState::SaveGameState();
    auto second = Entries(ReadText(SavePath()));

    // Updated by rule: this run's session, the save's time, the token clock that lay in the future,
    // and Denver's cooldown, which ended in the hour between.
    const std::set<std::string> updated {"stat.sessions", "timestamp", "tokenregentime", "city.Denver.time"};
    for (const auto& [key, value] : first) {
        if (!updated.contains(key)) {
            EXPECT_EQ(second[key], value) << key;
        }
    }
    EXPECT_EQ(second.size() + 1, first.size()) << "only the ended cooldown is gone";
    EXPECT_EQ(second["stat.sessions"], "4");
    EXPECT_EQ(GameState::tokenRegenTime, engine::DateTime::FromParts(2026, 3, 14, 10, 30, 0)) << "the load's now";
    EXPECT_EQ(GameState::currentCity, boston);
    EXPECT_EQ(GameState::acquiredSouvenirs, std::vector<game::WonderInfo*> {&souvenir});
    EXPECT_TRUE(graph.acquired.contains("REGION Open"));
    EXPECT_TRUE(graph.acquired.contains("TAG USA1"));
    EXPECT_FALSE(GameState_Load::migration);
    EXPECT_FALSE(GameState::is_loading);
}

TEST_F(SaveLoadTest, RefusedSavesLeaveTheCallerToStartANewGame)
{
    const std::vector<std::pair<std::string, std::function<void(game::SaveFile&)>>> refusals {
        {"no session count", [](game::SaveFile& s) { s.DeleteKey("stat.sessions"); }},
        {"no session", [](game::SaveFile& s) { s.SetInt("stat.sessions", 0); }},
        {"no first tutorial tag", [](game::SaveFile& s) { s.SetString("tag0", "USA2"); }},
    };
    for (const auto& [name, edit] : refusals) {
        EXPECT_FALSE(LoadEdited(edit)) << name;
        EXPECT_FALSE(GameState::is_loading) << name;
        GameState_Reset::ResetGameState(0);
        EXPECT_EQ(GameState::numSessions, 1) << name;
        EXPECT_EQ(GameState::currentCity, denver) << name << ": the start city falls back to Denver";
    }
}

TEST_F(SaveLoadTest, DamagedSaveStartsANewGameAndIsSetAside)
{
    GameState::SaveGameState();
    std::string text = ReadText(SavePath());
    text[text.find("money = 150") + 8] = '9';
    std::ofstream(SavePath(), std::ios::binary) << text;

    GameState::Init();
    EXPECT_FALSE(GameState::LoadGameState(0));
    GameState_Reset::ResetGameState(0);
    GameState::stage = GameState::Stage::TUTORIAL_STAGE2;
    GameState::SaveGameState();
    EXPECT_EQ(ReadText(SavePath().string() + ".rejected"), text);
    game::SaveFile fresh;
    EXPECT_TRUE(fresh.Load("GameProfile1.txt", false));
    EXPECT_EQ(fresh.GetInt("stat.sessions"), 1);
}

TEST_F(SaveLoadTest, CityEntriesReadTheirRounds)
{
    struct Case {
        const char* entry;
        int visits;
        int completed;
        bool waiting;
        std::vector<int> results;
        int nextQuestion;
    };
    const std::vector<Case> cases {
        {"0,2,1,-1,3", 1, 2, true, {5, 5}, 4},
        {"1,1,0,2,0,3", 1, 1, false, {3}, 2},
        {"1,2", 1, 0, false, {}, -1},
        {"", 0, 0, false, {}, -1},
    };
    RecordingSheets sheets;
    game::Hook<game::QuestionSheetHooks>::Set(&sheets);
    std::byte standIn {};
    oslo->sheet = reinterpret_cast<game::QuestionSheet*>(&standIn);
    for (const Case& c : cases) {
        sheets.next = -1;
        ASSERT_TRUE(LoadEdited([&](game::SaveFile& s) { s.SetString("city.Oslo", c.entry); })) << c.entry;
        EXPECT_EQ(oslo->numVisits, c.visits) << c.entry;
        EXPECT_EQ(oslo->numCompletedRounds, c.completed) << c.entry;
        EXPECT_EQ(oslo->roundIsWaitingForContinue, c.waiting) << c.entry;
        EXPECT_EQ(oslo->wrongAnswersInRounds, c.results) << c.entry;
        EXPECT_EQ(sheets.next, c.nextQuestion) << c.entry;
    }
    game::Hook<game::QuestionSheetHooks>::Reset();
}

TEST_F(SaveLoadTest, PlayerValuesFollowTheirRules)
{
    GameState::numTotalStars = 40; // level 4 and five stars into it, whatever the save says
    GameState::level = 9;
    ASSERT_TRUE(LoadEdited([](game::SaveFile&) {}));
    EXPECT_EQ(GameState::level, 4);
    EXPECT_EQ(GameState::GetNumGems(), 9);
    EXPECT_EQ(GameState::numSessions, 4);
    EXPECT_EQ(GameState::date, engine::WallClock::Now());
    EXPECT_TRUE(GameState::canBubblesBeDismissed == false && GameState::showConnections);
}

TEST_F(SaveLoadTest, UnknownCurrentCityFallsBackToDenverThenToTheFirstCity)
{
    engine::Log::Capture log;
    ASSERT_TRUE(LoadEdited([](game::SaveFile& s) { s.SetString("city", "Atlantis"); }));
    EXPECT_EQ(GameState::currentCity, denver);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
        "Trying to start player in city 'Atlantis', but did not find it in cities.csv. Starting in Denver instead."));

    denver->Object().SetName("Denver, old");
    ASSERT_TRUE(LoadEdited([](game::SaveFile& s) { s.SetString("city", "Atlantis"); }));
    EXPECT_EQ(GameState::currentCity, denver) << "the sheet's first city";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No city 'Denver'"));
}

TEST_F(SaveLoadTest, ConnectionEntriesAreCheckedOneByOne)
{
    engine::Log::Capture log;
    game::Connection* bostonOslo = game::ConnectionController::FindConnection(*boston, *oslo);
    ASSERT_TRUE(LoadEdited([](game::SaveFile& s) {
        s.SetInt("connection.count", 5);
        s.SetString("connection0", "Denver,Boston");
        s.SetString("connection1", "Denver,Atlantis,Unlocked");
        s.SetString("connection2", "Boston,Oslo,Unlocked");
        s.SetString("connection3", "Oslo,Boston,Generated"); // exists in the sheet: tagged only
        s.SetString("connection4", "Denver,Oslo,Unlocked"); // the generated line, no longer written
    }));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Game-state error: Bad format in connection 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Game-state error: Unknown city in connection 1"));
    EXPECT_FALSE(bostonOslo->locked);
    EXPECT_TRUE(game::ConnectionController::FindConnection(*denver, *boston)->locked) << "no entry: locked again";
    EXPECT_TRUE(game::ConnectionController::FindConnection(*denver, *oslo)) << "tagged, so kept";

    ASSERT_TRUE(LoadEdited([](game::SaveFile& s) {
        s.SetInt("connection.count", 2);
        s.SetString("connection0", "Boston,Oslo,Unlocked");
        s.SetString("connection1", "Denver,Atlantis2,Generated");
    }));
    EXPECT_FALSE(game::ConnectionController::FindConnection(*denver, *oslo)) << "generated without entry: deleted";

    ASSERT_TRUE(LoadEdited([](game::SaveFile& s) {
        s.SetInt("connection.count", 2);
        s.SetString("connection0", "Denver,Oslo,Generated");
        s.SetString("connection1", "Oslo,Denver,Unlocked");
    }));
    game::Connection* made = game::ConnectionController::FindConnection(*denver, *oslo);
    ASSERT_TRUE(made) << "a generated line is made again";
    EXPECT_TRUE(made->generated);

    game::ConnectionController::DeleteConnection(*made);
    log.Clear();
    ASSERT_TRUE(LoadEdited([](game::SaveFile& s) {
        s.SetInt("connection.count", 1);
        s.SetString("connection0", "Denver,Oslo,Unlocked");
    }));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Game-state error: Connection 0 not found"));
}

TEST_F(SaveLoadTest, PreviousCitiesAreToppedUpAndEnd)
{
    struct Case {
        int stored;
        int wanted;
        std::vector<game::City*> expected;
    };
    for (const Case& c : std::vector<Case> {
             {2, 2, {denver, boston}},
             {0, 2, {denver, boston}},
             {1, 2, {denver, boston}}, // one over, the oldest trimmed
             {1, 3, {denver, denver, boston}},
             {2, 1, {boston}},
         }) {
        settings.numPrevCitiesToStore = c.wanted;
        ASSERT_TRUE(LoadEdited([&](game::SaveFile& s) {
            s.SetInt("prevcities", c.stored);
            s.SetString("prevcity1", "Denver");
            s.SetString("prevcity2", "Boston");
        }));
        EXPECT_EQ(std::vector<game::City*>(GameState::queuePrevCities.begin(), GameState::queuePrevCities.end()), c.expected)
            << c.stored << " stored, " << c.wanted << " wanted";
    }
}

TEST_F(SaveLoadTest, ACityWithoutConnectionLeavesThePreviousCitiesShort)
{
    game::City& island = MakeCity("Island", 0, 0);
    engine::Log::Capture log;
    ASSERT_TRUE(LoadEdited([](game::SaveFile& s) {
        s.SetString("city", "Island");
        s.SetInt("prevcities", 0);
    }));
    EXPECT_EQ(GameState::currentCity, &island);
    EXPECT_TRUE(GameState::queuePrevCities.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no connection"));
}

TEST_F(SaveLoadTest, RegionsMissingFromTheSaveAreLocked)
{
    ASSERT_TRUE(LoadEdited([](game::SaveFile& s) {
        s.DeleteKey("region.Open");
        s.SetString("region.Closed", "Unlocked");
    }));
    EXPECT_FALSE(unlocked->unlocked);
    EXPECT_TRUE(locked->unlocked && !locked->arrived);
    EXPECT_EQ(graph.acquired.count("REGION Closed") + graph.acquired.count("REGION Open"), 1u);
}

TEST_F(SaveLoadTest, OlderSavesMigrateTheirStoryInsteadOfLoadingIt)
{
    static int itemsRead = 0;
    itemsRead = 0;
    GameState_Load::SetStepReader(GameState_Load::Step::Items, [](const game::SaveFile&, GameState_Load::Context&) { ++itemsRead; });
    RecordingStory story;
    game::Hook<game::MigrationHooks>::Set(&story);
    engine::Log::Capture log;
    const auto quests = [](game::SaveFile& s) {
        s.SetInt("quest.count", 5);
        s.SetString("quest1", "Road; west,Superdone");
        s.SetString("quest2", "Lost road,Superdone");
        s.SetString("quest3", "Gone road,Superdone");
        s.SetString("quest4", "First steps,Active");
        s.SetString("quest5", "Broken");
    };
    for (const auto& [name, version] : std::vector<std::pair<std::string, int>> {{"version 24", 24}, {"no version", -1}}) {
        story.calls.clear();
        ASSERT_TRUE(LoadEdited([&](game::SaveFile& s) {
            quests(s);
            if (version < 0)
                s.DeleteKey("version");
            else
                s.SetInt("version", version);
        })) << name;
        EXPECT_TRUE(GameState_Load::migration) << name;
        EXPECT_EQ(story.calls, (std::vector<std::string> {"reset", "complete Road, west"})) << name;
        EXPECT_TRUE(GameState::activeMissions.Empty()) << name;
    }
    EXPECT_EQ(itemsRead, 0) << "nothing on the globe comes from an older save";
    EXPECT_TRUE(log.Contains("Mission 'Lost road' is forced replay"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Supermission 'Gone road' in savegame (key = quest3) no longer exists."));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "(key = quest5)"));

    ASSERT_TRUE(LoadEdited(quests));
    EXPECT_FALSE(GameState_Load::migration);
    EXPECT_EQ(itemsRead, 1);
    game::Hook<game::MigrationHooks>::Reset();
}

TEST_F(SaveLoadTest, QuickSaveRoundTrip)
{
    GameState_Save::QuickSave();
    ForgetTheRun();
    ASSERT_TRUE(GameState_Load::QuickLoad());
    EXPECT_EQ(GameState::GetMoney(), 150);
    EXPECT_EQ(GameState::currentCity, boston);
    EXPECT_EQ(denver->wrongAnswersInRounds, std::vector<int> {2});
    EXPECT_FALSE(engine::FileSystem::Exists(SavePath()));
}

TEST_F(SaveLoadTest, ASaveInterruptedAnywhereLeavesThePreviousOneLoadable)
{
    GameState::SaveGameState();
    const std::string previous = ReadText(SavePath());
    GameState::SetMoney(777);
    GameState_Save::Fill(0);
    GameState::SaveToFile();
    const std::size_t size = ReadText(SavePath()).size();
    std::ofstream(SavePath(), std::ios::binary) << previous;
    for (std::size_t bytes = 0; bytes <= size; ++bytes) {
        engine::FileSystem::FailNextWriteAfter(bytes);
        GameState::saveBoxCurrent->SetInt("money", 777 + int(bytes)); // so every save has something to write
        GameState::SaveToFile();
        ASSERT_EQ(ReadText(SavePath()), previous) << "interrupted after " << bytes << " bytes";
    }
    game::SaveFile reread;
    EXPECT_TRUE(reread.Load("GameProfile1.txt", false));
    EXPECT_EQ(reread.GetInt("money"), 150);
    GameState::SaveToFile();
    EXPECT_TRUE(reread.Load("GameProfile1.txt", false));
    EXPECT_EQ(reread.GetInt("money"), 777 + int(size));
}

} // namespace

// A refused quick load leaves the live game, its store and therefore the next save as they were.
TEST_F(SaveLoadTest, ARefusedQuickLoadChangesNothing)
{
    const auto quickPath = SavePath().parent_path() / "QuickSave.txt";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [] {}, "is missing or damaged"},
        {"damaged",
            [&] {
                GameState_Save::QuickSave();
                std::string text = ReadText(quickPath);
                text[text.find("money = 150") + 8] = '9';
                std::ofstream(quickPath, std::ios::binary) << text;
            },
            "is missing or damaged"},
        {"without the tutorial's tag",
            [] {
                const auto tags = GameState::acquiredTags;
                GameState::acquiredTags.clear();
                GameState::SetMoney(9);
                GameState_Save::QuickSave();
                GameState::acquiredTags = tags;
                GameState::SetMoney(150);
            },
            "is from before the tutorial's end"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(quickPath);
        c.make();
        GameState::SaveGameState();
        const std::string saved = ReadText(SavePath());
        const auto keys = GameState::saveBoxCurrent->KeysWithPrefix("");
        const engine::Log::Capture log;
        EXPECT_FALSE(GameState_Load::QuickLoad()) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << c.name;
        EXPECT_EQ(GameState::GetMoney(), 150) << c.name;
        EXPECT_EQ(GameState::currentCity, boston) << c.name;
        EXPECT_EQ(GameState::saveBoxCurrent->KeysWithPrefix(""), keys) << c.name;
        GameState::SaveGameState();
        EXPECT_EQ(ReadText(SavePath()), saved) << c.name;
    }
}
