/*
 * Checks what completing a mission instantly does to the player's stars and level and, when asked,
 * to the avatar's place. The fixture creates the bot and runs one frame before it sets level and
 * stars, and each test then calls CompleteMissionInstantly on the static instance.
 */
#include "missions/MissionFixture.h"

#include "tools/autoplay/AutoPlay.h"

#include "characters/NPCController.h"

#include "core/GameState.h"

#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

class AutoPlayTest : public MissionFixture {
protected:
    AutoPlayTest()
    {
        engine::SceneObject::Create("AutoPlay").AddComponent<AutoPlay>();
        Step();
        GameState::level = 1;
        GameState::numTotalStars = 0;
    }
    ~AutoPlayTest() override { AutoPlay::Reset(); }
};

} // namespace

TEST_F(AutoPlayTest, ASilentCompletionTakesOneLevelAtMostAndOnlyWhenSilent)
{
    struct Case {
        const char* name;
        int stars;
        bool silent;
        int level;
    };
    // Level 1 needs 5 stars and level 2 ten more: 20 stars leave two levels pending.
    const Case cases[] = {
        {"two levels pending", 20, true, 2},
        {"two pending but not silent", 20, false, 1},
        {"the level not yet full", 3, true, 1},
    };
    ASSERT_NE(AutoPlay::instance, nullptr);
    for (const Case& c : cases) {
        // Stars add up from mission to mission, so each case starts again from none.
        GameState::level = 1;
        GameState::numTotalStars = 0;
        Mission& mission = AddMission(c.name);
        mission.starReward = c.stars;
        AutoPlay::instance->CompleteMissionInstantly(mission, c.silent, false, false);
        EXPECT_TRUE(mission.completed) << c.name;
        EXPECT_EQ(GameState::numTotalStars, c.stars) << c.name;
        // 20 stars cover both levels (5 + 10 = 15), yet the silent call goes up just one, from 1
        // to 2.
        EXPECT_EQ(GameState::level, c.level) << c.name;
    }
}

TEST_F(AutoPlayTest, MovingTheAvatarTakesItToThePickupCityAsAVisit)
{
    Mission& mission = AddMission("Far errand", nullptr, there);
    const int visits = there->numVisits;
    const float distance = here->geopos.GetDistTo(there->geopos);
    // At a distance of 0 the check on the travelled distance could pass without any move.
    ASSERT_GT(distance, 0);

    AutoPlay::instance->CompleteMissionInstantly(mission, false, false, true);
    EXPECT_EQ(GameState::currentCity, there);
    EXPECT_EQ(there->numVisits, visits + 1);
    // The distance counter holds whole units, a thousandth of the globe distance each, with the
    // fraction cut off.
    EXPECT_EQ(GameState::distTravelled, int(distance * 1000));
    EXPECT_LT(glm::distance(avatar->GetNode().Position(), there->geopos.GetWorldPos()), 0.01f);
}
