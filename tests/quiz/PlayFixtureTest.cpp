#include "quiz/PlayFixture.h"

#include "engine/base/Log.h"

using namespace game;

namespace {

using PlayFixtureTest = play::PlayFixture;

} // namespace

// The save must survive the game's own load: a refusal would start every play test from a new game.
TEST_F(PlayFixtureTest, TheSavePastTheTutorialLoadsIntoTheSameState)
{
    ASSERT_TRUE(loaded);
    EXPECT_EQ(GameState::stage, play::PastTutorial::stage);
    ASSERT_NE(GameState::avatar, nullptr);
    EXPECT_EQ(GameState::avatar->name, play::PastTutorial::avatar);
    EXPECT_EQ(GameState::GetMoney(), play::PastTutorial::coins);
    EXPECT_EQ(GameState::GetNumTokens(), play::PastTutorial::tokens);
    EXPECT_EQ(GameState::GetNumGems(), play::PastTutorial::gems);
    EXPECT_EQ(GameState::numTotalStars, play::PastTutorial::stars);
    EXPECT_EQ(GameState::level, 2);
    int required = 0;
    EXPECT_LT(GameState::GetNumStarsThisLevel(required), required);
    EXPECT_NE(GameState::currentCity, nullptr);
}

// A save past the tutorial has the guide's chain behind it: the top-up must not bring its first
// mission back onto the globe.
TEST_F(PlayFixtureTest, TheGuidesChainStaysDone)
{
    ASSERT_TRUE(loaded);
    Mission* first = MissionController::FindMissionByTitle(play::PastTutorial::guideMission);
    ASSERT_TRUE(first && first->superMission);
    EXPECT_TRUE(first->superMission->IsCompleted());
    SuperMission::SpawnNewMissionsMaybe(true);
    EXPECT_FALSE(first->available);
    EXPECT_FALSE(first->superMission->IsAvailableOrActive());
}
