/*
 * Checks the data behind the question board: the prizes in the settings, the list of boxes and the
 * object built from a box's template. MainObject reads the scene as plain JSON, while the box is
 * instantiated for real so that its fields, colliders and clips can be inspected. The fixture
 * registers the game's components before any test body runs, ahead of that instantiation.
 */
#include "quiz/QuestionSpot.h"

#include "TestRuntime.h"

#include "characters/CharacterComponents.h"
#include "core/CoreComponents.h"
#include "globe/GlobeComponents.h"
#include "quiz/QuizComponents.h"
#include "world/WorldComponents.h"

#include "engine/animation/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <nlohmann/json.hpp>

namespace {

// Looks only at the scene's top-level objects and returns a copy of the first with the name, or
// null JSON if there is none. A scene that cannot be loaded is recorded as a failure and then
// treated as empty.
nlohmann::json MainObject(const std::string& name)
{
    const auto text = engine::Resources::LoadText("scenes/Main");
    EXPECT_TRUE(text);
    for (const auto& object : nlohmann::json::parse(text.value_or("{}")).value("objects", nlohmann::json::array()))
        if (object.value("name", "") == name)
            return object;
    return {};
}

class QuestionBoxContent : public TestRuntime {
protected:
    QuestionBoxContent()
    {
        game::RegisterCoreComponents();
        game::RegisterWorldComponents();
        game::RegisterGlobeComponents();
        game::RegisterCharacterComponents();
        game::RegisterQuizComponents();
    }
};

} // namespace

// A card whose standing stacks hold no coins books a token and leaves the round where it is.
TEST(QuestionSpotContent, EveryStackOfACityCardHoldsCoins)
{
    const auto prizes = MainObject("GameSettings")["components"][0].value("prizeCorrectAnswer", nlohmann::json::array());
    // A missing list arrives here as an empty array, which the loop below would pass without a
    // single check.
    ASSERT_EQ(prizes.size(), 4u);
    for (const auto& prize : prizes)
        EXPECT_GT(prize.get<int>(), 0);
}

TEST_F(QuestionBoxContent, TheBoardHasFiveTappableBoxesWithEveryClipTheyPlay)
{
    const auto board = MainObject("QuestionController");
    ASSERT_EQ(board["components"][0].value("type", ""), "QuestionController");
    const auto boxes = board["children"][0].value("children", nlohmann::json::array());
    ASSERT_GE(boxes.size(), 5u);

    // The capture has to be open before the template is instantiated, so that warnings and errors
    // raised while building the box are counted.
    engine::Log::Capture log;
    engine::SceneObject* box = engine::Resources::Instantiate(boxes[0].value("template", ""));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
    const auto* spot = box->GetComponent<game::QuestionSpot>();
    ASSERT_NE(spot, nullptr);
    EXPECT_TRUE(spot->pivotQ);
    EXPECT_TRUE(spot->sprNormal && spot->sprUnavailable && spot->sprWaiting);
    EXPECT_EQ(spot->sprNumbered.size(), 5u);

    // One collider on the Click layer, on the box or below it, is enough.
    bool tappable = false;
    for (const auto* collider : box->GetComponentsInChildren<engine::Collider>(true))
        tappable |= collider->Object().Layer() == engine::Layers::NameToLayer("Click");
    EXPECT_TRUE(tappable);

    auto* anim = box->GetComponent<engine::Animation>();
    ASSERT_NE(anim, nullptr);
    for (const char* clip : {"qbox_open", "qbox_open_big", "qbox_open_checked", "qbox_idle", "qbox_idle_big",
             "qbox_press", "qbox_release", "qbox_click", "qbox_rattle", "qbox_rattle_checked", "qbox_check",
             "qbox_close", "qbox_move_to_target", "qbox_reward_open", "qbox_reward_collect"})
        EXPECT_TRUE(anim->HasClip(clip)) << clip;

    // The clips carry the box along its way: an opening starts at the target, a flight to the round mark
    // ends there.
    auto* driven = box->GetComponent<game::QuestionSpot>();
    // Sampling writes the clip's first frame straight into the fields of the QuestionSpot, so they
    // can be read without stepping a frame.
    anim->SampleFirstFrame("qbox_open");
    EXPECT_FLOAT_EQ(driven->progressToTargetPos, 1);
    EXPECT_FLOAT_EQ(driven->progressToTargetRot, 1);
    anim->Play("qbox_move_to_target");
    // Normalized time 1 is the end of the clip whatever its length; Sample then applies that pose,
    // where a progress of 1 means the box is at the target.
    anim->SetNormalizedTime("qbox_move_to_target", 1);
    anim->Sample();
    EXPECT_FLOAT_EQ(driven->progressToTargetPos, 1);
}
