#include "SaveGameRun.h"

using namespace game;

TEST_F(SaveGameRun, ANewGameSavedAndQuitIsTheSameGameAtTheNextStart)
{
    EXPECT_FALSE(GameState::LoadGameState(0)) << "no save yet";
    GameState_Reset::ResetGameState(0);
    Play();
    GameState::SaveGameState();
    const auto before = Snapshot();
    const int sessions = GameState::numSessions;

    Restart();
    Achievement::Reset();
    engine::Log::Capture log;
    ASSERT_TRUE(GameState::LoadGameState(0));
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
    // Recomputed by rule, so left out of the snapshot: the level, the show flags, the day, the load time,
    // the start longitude and the skin colour while no avatar is chosen.
    const auto after = Snapshot();
    for (const auto& [key, value] : before)
        EXPECT_EQ(after.at(key), value) << key;
    EXPECT_EQ(GameState::numSessions, sessions + 1);
    EXPECT_EQ(GameState::level, 2) << "level 1 takes 5 of the 12 stars, level 2 needs 10";
    EXPECT_FALSE(GameState_Load::migration);
}
