#include "SaveWorldFixture.h"

#include "core/GameState_Save.h"
#include "core/WorldHooks.h"

#include "engine/base/WallClock.h"
#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>


namespace {

using game::GameState;
using game::GameState_Save;

using SaveWriterTest = SaveWorldFixture;

TEST_F(SaveWriterTest, SmallWorldMatchesTheGoldenFile)
{
    GameState::SaveGameState();
    EXPECT_EQ(ReadText(SavePath()), ReadText(GLOBETRAIL_FIXTURES_DIR "/world/save/GameProfile1.txt"));
    EXPECT_EQ(GameState::version, GameState::currentVersion);
    EXPECT_EQ(GameState::date, engine::WallClock::Now());
}

TEST_F(SaveWriterTest, SkippedSavesLeaveThePreviousFile)
{
    GameState::SaveGameState();
    const std::string previous = ReadText(SavePath());
    GameState::SetMoney(9999);
    GameState::stage = GameState::Stage::TUTORIAL_STAGE1;
    GameState::SaveGameState();
    GameState::stage = GameState::Stage::LEVEL1;
    GameState::is_loading = true;
    GameState::SaveGameState();
    GameState::is_loading = false;
    EXPECT_EQ(ReadText(SavePath()), previous);
    EXPECT_EQ(GameState::saveBoxCurrent->GetInt("money"), 150);
}

TEST_F(SaveWriterTest, QuickSaveWritesItsOwnFileOnly)
{
    GameState_Save::QuickSave();
    EXPECT_FALSE(engine::FileSystem::Exists(SavePath()));
    game::SaveFile quick;
    ASSERT_TRUE(quick.Load(GameState_Save::QuickSaveFileName, false));
    EXPECT_EQ(quick.GetInt("money"), 150);
    EXPECT_EQ(quick.GetString("city"), "Boston");
}

TEST_F(SaveWriterTest, UnownedFamiliesAreLeftOutAndAvatarNeedsItsOwner)
{
    GameState_Save::SetFamilyWriter(GameState_Save::Family::Cities, nullptr);
    GameState::SaveGameState();
    const game::SaveFile& store = *GameState::saveBoxCurrent;
    EXPECT_FALSE(store.HasKey("city.Denver"));
    EXPECT_FALSE(store.HasKey("avatar"));
    EXPECT_FALSE(store.HasKey("skincolor"));
    EXPECT_TRUE(store.HasKey("region.Open"));
}

} // namespace
