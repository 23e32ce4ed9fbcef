#include "TestRuntime.h"

#include "core/GameState.h"
#include "core/GameState_Load.h"
#include "core/SaveNotice.h"

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Localization.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>

using namespace game;
using engine::FileSystem;
using engine::LogLevel;

namespace {

// A game in play over a data folder the test can take away and give back.
class SaveFailureTest : public TestRuntime {
protected:
    SaveFailureTest()
    {
        engine::Localization::Load({{"key", "en", "de"}, {"save_failed", "Not saved: {0}.", "Nicht gespeichert: {0}."},
            {"save_unreadable", "Cannot read {0}.", "Kann {0} nicht lesen."}, {"save_reason_full", "disk full", "Speicher voll"},
            {"save_reason_readonly", "read-only", "schreibgeschützt"}, {"save_reason_notfolder", "no folder", "kein Ordner"}});
        engine::Localization::SetCurrentLanguage("de");
    }

    void StartGame(const std::filesystem::path& folder)
    {
        FileSystem::SetDataFolder(folder);
        GameState::Init();
        GameState::stage = GameState::Stage::LEVEL1;
        GameState::numSessions = 1;
        GameState::AcquireTag("USA1");
        GameState::SetMoney(40);
    }

    // A game saved once to a folder of its own, which it gives.
    std::filesystem::path StartSavedGame()
    {
        const auto folder = dataFolder / "saves";
        std::filesystem::create_directories(folder);
        StartGame(folder);
        GameState::SaveGameState();
        return folder;
    }

    std::filesystem::path SaveIn(const std::filesystem::path& folder) const { return folder / GameState::ProfileFileName(0); }

    static int WarningsSaying(const engine::Log::Capture& log, std::string_view words)
    {
        return int(std::count_if(log.Lines().begin(), log.Lines().end(), [words](const auto& line) {
            return line.level == LogLevel::Warning && line.text.find(words) != std::string::npos;
        }));
    }

    // Saved game's coins, -1 without a readable save.
    static int SavedMoney(const std::filesystem::path& save)
    {
        SaveFile store;
        FileSystem::SetDataFolder(save.parent_path());
        return store.Load(save.filename().string(), false) ? store.GetInt("money") : -1;
    }
};

} // namespace

TEST_F(SaveFailureTest, AFileInPlaceOfTheFolderShowsTheNoticeKeepsTheGameAndSavesOnceTheFolderIsBack)
{
    const auto folder = dataFolder / "saves";
    ASSERT_TRUE(FileSystem::WriteAllText(folder, "not a folder"));
    engine::Log::Capture log;
    StartGame(folder);
    GameState::SaveGameState();
    GameState::AddMoney(2);
    GameState::SaveGameState();

    EXPECT_TRUE(GameState::saveBoxCurrent->WriteFailed());
    EXPECT_EQ(SaveNotice::Text(), "Nicht gespeichert: kein Ordner.");
    EXPECT_EQ(WarningsSaying(log, "was not written"), 1) << "the same failure is logged once";
    EXPECT_EQ(WarningsSaying(log, "Cannot create the data folder"), 1);
    EXPECT_EQ(GameState::GetMoney(), 42) << "the game goes on in memory";

    std::filesystem::remove(folder);
    std::filesystem::create_directories(folder);
    GameState::AddMoney(1);
    GameState::SaveGameState();
    EXPECT_FALSE(GameState::saveBoxCurrent->WriteFailed());
    EXPECT_EQ(SaveNotice::Text(), "");
    EXPECT_EQ(SavedMoney(SaveIn(folder)), 43);
}

TEST_F(SaveFailureTest, AReadOnlyFolderFailsAloudAndTheQuitRetries)
{
    const auto folder = StartSavedGame();
    ASSERT_EQ(SavedMoney(SaveIn(folder)), 40);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (FileSystem::WriteAllText(folder / "probe", "x")) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        GTEST_SKIP() << "this user may write into a read-only folder (root), so the folder cannot refuse a save";
    }
    FileSystem::SetDataFolder(folder);
    GameState::AddMoney(5);
    GameState::SaveGameState();
    EXPECT_TRUE(GameState::saveBoxCurrent->WriteFailed());
    EXPECT_EQ(SaveNotice::Text(), "Nicht gespeichert: schreibgeschützt.");
    EXPECT_EQ(SavedMoney(SaveIn(folder)), 40) << "the last good save stays whole";

    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    FileSystem::SetDataFolder(folder);
    GameState::RetryFailedSave();
    EXPECT_EQ(SavedMoney(SaveIn(folder)), 45);
    EXPECT_EQ(SaveNotice::Text(), "");
}

// A limit on the size of the files this process writes stands in for a full, size-limited disk: the
// write fails part-way, as there.
TEST_F(SaveFailureTest, AFullDiskFailsAloudAndTheQuitRetries)
{
    const auto folder = StartSavedGame();
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    if (before.rlim_max != RLIM_INFINITY && before.rlim_max < 64)
        GTEST_SKIP() << "the file size limit cannot be set here";
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    GameState::AddMoney(7);
    GameState::SaveGameState();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(GameState::saveBoxCurrent->WriteFailed());
    EXPECT_EQ(SaveNotice::Text(), "Nicht gespeichert: Speicher voll.");
    EXPECT_EQ(SavedMoney(SaveIn(folder)), 40);
    FileSystem::SetDataFolder(folder);
    GameState::RetryFailedSave();
    EXPECT_EQ(SavedMoney(SaveIn(folder)), 47);
}

TEST_F(SaveFailureTest, AnUnreadableSaveIsNeitherRenamedNorOverwrittenUntilTheChoiceOfANewGame)
{
    const auto folder = StartSavedGame();
    const std::string saved = FileSystem::ReadAllText(SaveIn(folder)).value_or("");
    ASSERT_FALSE(saved.empty());

    FileSystem::FailReadsOf(SaveIn(folder));
    GameState::Init();
    EXPECT_FALSE(GameState::LoadGameState(0));
    EXPECT_EQ(SaveNotice::Text(), "Kann " + SaveIn(folder).string() + " nicht lesen.");
    GameState::stage = GameState::Stage::LEVEL1;
    GameState::SaveGameState();
    GameState::RetryFailedSave();
    FileSystem::Reset();
    FileSystem::SetDataFolder(folder);
    EXPECT_EQ(FileSystem::ReadAllText(SaveIn(folder)).value_or(""), saved) << "not written over";
    EXPECT_FALSE(FileSystem::Exists(SaveIn(folder).string() + ".rejected")) << "not set aside";

    // The player chose a new game: the old file is kept aside, never deleted, and the new one saves.
    GameState::saveBoxCurrent->DeleteSaveFile();
    GameState::SaveGameState();
    EXPECT_EQ(FileSystem::ReadAllText(SaveIn(folder).string() + ".rejected").value_or(""), saved);
    EXPECT_TRUE(FileSystem::Exists(SaveIn(folder)));
    EXPECT_EQ(SaveNotice::Text(), "");
}
