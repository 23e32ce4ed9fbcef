/*
 * Sets the tutorial flag and the game stage from a table of cases and compares the three static
 * queries with the answers expected for each pair.
 */
#include "core/GameState.h"
#include "progression/Page_Tutorial.h"

#include <gtest/gtest.h>

using game::GameState;
using game::Page_Tutorial;

namespace {

struct Case {
    bool inProgress;
    GameState::Stage stage;
    bool running;
    bool firstPart;
    // The opposite of firstPart in each case below: the bar is hidden just during the first part.
    bool barMayShow;
};

} // namespace

// The first part runs only while the flag is set and the stage is the first tutorial stage.
TEST(TutorialState, TheThreeQueriesFollowTheFlagAndTheStage)
{
    using S = GameState::Stage;
    // The fourth case has the first tutorial stage with the flag off, so the stage alone must not
    // count.
    const Case cases[] = {
        {false, S::NOT_STARTED, false, false, true},
        {true, S::TUTORIAL_STAGE1, true, true, false},
        {true, S::TUTORIAL_STAGE2, true, false, true},
        {false, S::TUTORIAL_STAGE1, false, false, true},
        {true, S::EARLY_STAGE_1, true, false, true},
    };
    for (const Case& c : cases) {
        Page_Tutorial::isInProgress = c.inProgress;
        GameState::stage = c.stage;
        EXPECT_EQ(Page_Tutorial::IsTutorialInProgress(), c.running) << int(c.stage);
        EXPECT_EQ(Page_Tutorial::IsTutorialInProgress1(), c.firstPart) << int(c.stage);
        EXPECT_EQ(Page_Tutorial::ShouldGameStateBeShown(), c.barMayShow) << int(c.stage);
    }
    // Both values are static and would carry over into later tests.
    Page_Tutorial::Reset();
    GameState::Reset();
}
