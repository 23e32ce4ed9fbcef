/*
 * Loads saves whose values are out of range, contradictory or from a newer version, and checks
 * that the game takes them with little work, a single warning at most and usable state. A good
 * game is played and saved once per test, and each hostile save is that file with a few entries
 * replaced. After loading, the game is saved and loaded again, which shows that the bad values
 * were not carried into the new file.
 */
#include "SaveGameRun.h"

#include "engine/base/WallClock.h"

#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

using namespace game;
using engine::FileSystem;
using engine::LogLevel;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

struct HostileSave {
    const char* what;
    Entries entries;
    // The key the one warning names; empty where the save needs no warning.
    std::string named;
};

std::string Number(int64_t value) { return std::to_string(value); }

constexpr int64_t IntMax = std::numeric_limits<int>::max();
constexpr int64_t IntMin = std::numeric_limits<int>::min();

// For 3 this gives npc.count = 3 and the same follower under npc1, npc2 and npc3. The first
// stands, so the warning is expected to name npc2, the first repeat.
Entries RepeatedFollower(int times)
{
    Entries entries {{"npc.count", Number(times)}};
    for (int n = 1; n <= times; ++n)
        entries.emplace_back("npc" + Number(n), "Cowboy,Queue");
    return entries;
}

std::vector<HostileSave> HostileSaves()
{
    std::vector<HostileSave> saves;
    // Each of these keys claims two billion entries that the file does not hold, and is itself the
    // key the warning must name.
    for (const char* count : {"connection.count", "item.count", "inv.count", "npc.count", "quest.count", "genquest.count",
             "wonder.count", "tag.count", "prevcities"})
        saves.push_back({count, {{count, "2000000000"}}, count});
    for (const char* key : {"money", "tokens", "gems", "stat.seconds", "km"})
        saves.push_back({key, {{key, "-5"}}, key});
    // About 94.7 billion seconds ahead. It is still a time that can be stored, so no warning is
    // expected for it.
    const std::string farAhead = Number(engine::WallClock::Now().AddSeconds(3000.0 * 365.25 * 86400).ToBinary());
    // These cases pair each value with its key by hand, because the faulty entry is not always the
    // first one: a bad connection is named by connection0, not by its count.
    saves.insert(saves.end(), {
        {"sessions at the limit", {{"stat.sessions", Number(IntMax)}}, "stat.sessions"},
        {"sessions beyond int", {{"stat.sessions", "9000000000"}}, "stat.sessions"},
        {"stars at the lowest int", {{"stars", Number(IntMin)}}, "stars"},
        {"stars of a level no one reaches", {{"stars", "1000000000"}}, "stars"},
        {"stage beyond the last", {{"stage", "99"}}, "stage"},
        {"round numbers at the limits", {{"city.New York", "0," + Number(IntMax) + "," + Number(IntMin) + "," + Number(IntMax) + ",0"}},
            "city.New York"},
        {"a time thousands of years ahead", {{"timestamp", farAhead}, {"tokenregentime", farAhead}}, ""},
        {"a connection from a city to itself", {{"connection.count", "1"}, {"connection0", "Denver,Denver,Generated"}}, "connection0"},
        {"a generated line no mission makes", {{"connection.count", "1"}, {"connection0", "Denver,Moscow,Generated"}}, "connection0"},
        {"one follower listed 5000 times", RepeatedFollower(5000), "npc2"},
        {"a newer version", {{"version", Number(GameState::currentVersion + 1)}}, "version"},
    });
    return saves;
}

class HostileSaveRun : public SaveGameRun {
protected:
    // The game of one session, saved; its file is what every case starts from.
    void SaveGoodGame()
    {
        // The order matters: the reset gives profile 0 a fresh state, playing fills it, and only
        // then is the file written that the cases build on.
        GameState_Reset::ResetGameState(0);
        Play();
        GameState::SaveGameState();
        good = FileSystem::ReadAllText(Data()).value_or("");
        ASSERT_FALSE(good.empty());
    }

    std::filesystem::path Data() const { return FileSystem::DataPath(GameState::ProfileFileName(0)); }

    // The good save with the entries set over it, under a valid checksum.
    void WriteHostile(const Entries& entries) const
    {
        // The good file is put back first, since the previous case ended by saving over it.
        ASSERT_TRUE(FileSystem::WriteAllText(Data(), good));
        SaveFile store;
        ASSERT_TRUE(store.Load(GameState::ProfileFileName(0), false));
        for (const auto& [key, value] : entries)
            store.SetString(key, value);
        // Saving through SaveFile gives the changed entries a matching checksum. Editing the text
        // directly would test the checksum instead of the checks on the values.
        ASSERT_TRUE(store.SaveToFile(Data()));
    }

    static int WarningsNaming(const engine::Log::Capture& log, const std::string& key)
    {
        // The quotes belong to the search, so a warning about 'npc20' does not count for npc2.
        return int(std::count_if(log.Lines().begin(), log.Lines().end(), [&key](const auto& line) {
            return line.level == LogLevel::Warning && line.text.find("'" + key + "'") != std::string::npos;
        }));
    }

    static std::string Text(const engine::Log::Capture& log)
    {
        std::string text;
        for (const auto& line : log.Lines())
            text += line.text + "\n";
        return text;
    }

    std::string good;
};

} // namespace

TEST_F(HostileSaveRun, EveryHostileSaveLoadsInBoundedWorkWithOneWarningAndPlaysOn)
{
    SaveGoodGame();
    // The counter keeps running, so the work of one load is the difference between two readings.
    uint64_t before = GameState::saveBoxCurrent->Lookups();
    ASSERT_TRUE(GameState::LoadGameState(0));
    const uint64_t goodWork = GameState::saveBoxCurrent->Lookups() - before;

    for (const HostileSave& save : HostileSaves()) {
        SCOPED_TRACE(save.what);
        WriteHostile(save.entries);
        engine::Log::Capture log;
        before = GameState::saveBoxCurrent->Lookups();
        ASSERT_TRUE(GameState::LoadGameState(0)) << Text(log);
        // The counts' loops and lookups, not the clock: a count believed would make billions.
        EXPECT_LT(GameState::saveBoxCurrent->Lookups() - before, 2 * goodWork + 4 * save.entries.size() + 1000);
        // Exactly one warning, so a bad count must not lead to one for each entry it promises.
        EXPECT_EQ(log.Count(LogLevel::Warning), save.named.empty() ? 0 : 1) << Text(log);
        if (!save.named.empty()) {
            EXPECT_EQ(WarningsNaming(log, save.named), 1) << Text(log);
        }
        EXPECT_LE(log.Count(LogLevel::Error), 1) << Text(log);
        EXPECT_GE(GameState::GetMoney(), 0);
        EXPECT_GE(GameState::numTotalStars, 0);
        EXPECT_LE(GameState::numTotalStars, GameState::MaxStars);
        EXPECT_GT(GameState::numSessions, 0);

        // What was read within range saves as a game this one writes, and loads without a word.
        GameState::SaveGameState();
        EXPECT_FALSE(GameState::saveBoxCurrent->WriteFailed());
        // A second capture, because the first one already holds the warning of the hostile load.
        engine::Log::Capture again;
        EXPECT_TRUE(GameState::LoadGameState(0));
        EXPECT_EQ(again.Count(LogLevel::Warning), 0) << Text(again);
    }
}

TEST_F(HostileSaveRun, ANewerSaveIsCopiedAsideBeforeTheFirstWriteAndNeverDeleted)
{
    SaveGoodGame();
    // The version must stay above GameState::currentVersion for this test to mean anything, and
    // the file name below has to change with it. The other entry stands for data that only the
    // newer version knows.
    WriteHostile({{"version", "31"}, {"newer.family", "kept"}});
    const std::string newer = FileSystem::ReadAllText(Data()).value_or("");
    ASSERT_TRUE(GameState::LoadGameState(0));
    const std::filesystem::path aside = Data().string() + ".v31";
    // The copy must exist right after loading, before any save, and match the newer file byte for
    // byte.
    EXPECT_EQ(FileSystem::ReadAllText(aside).value_or("<missing>"), newer);

    GameState::SaveGameState();
    // By the second save the profile is already in this version's form, so copying it aside again
    // would overwrite the newer data.
    GameState::SaveGameState();
    EXPECT_EQ(FileSystem::ReadAllText(aside).value_or("<missing>"), newer) << "kept through every later save";
    SaveFile written;
    ASSERT_TRUE(written.Load(GameState::ProfileFileName(0), false));
    EXPECT_EQ(written.GetInt("version"), GameState::currentVersion);
}
