/*
 * Checks which script a mission starts at its approach, accept, completion and tap, and what it
 * does when it has none. Cell turns the text of a sheet cell into a sequence that the case hangs
 * on the mission, and the mission's methods then start it through ActionController. The running
 * sequence and action are static there, so a case has to play a script on or stop it before it
 * starts the next. The page hooks record conversations and calls, which the cases compare with
 * what they expect.
 */
#include "RunnerFixture.h"

#include "globe/CameraController.h"

#include "engine/base/WallClock.h"
#include "engine/platform/Localization.h"

using game::ActionController;
using TextType = game::MissionPageHooks::TextType;
using Strings = std::vector<std::string>;

namespace {

class MissionScriptsTest : public RunnerFixture {
protected:
    MissionScriptsTest()
    {
        auto& rig = engine::SceneObject::Create("Rig");
        // The approach flies the camera, so the static instance must point at a controller before
        // a case starts one.
        game::CameraController::instance = &rig.AddComponent<game::CameraController>();
        Step();
        game::CameraController::instance->cameraGeoPos = game::GeoPos(-40, 120, 9);
    }

    // As a sheet makes it: the cell parsed as one of the mission's scripts.
    std::unique_ptr<game::ActionSequence> Cell(std::string_view cell, Response response = Response::OK)
    {
        Script(cell, response);
        // The fixture's list gets the parsed script first. It is moved out and the emptied slot
        // popped, so the caller owns the script and the list keeps no null entry.
        auto script = std::move(scripts.back());
        scripts.pop_back();
        return script;
    }
};

} // namespace

TEST_F(MissionScriptsTest, EachMomentRunsItsScriptSkippableOnlyWhereThePlayerMayWalkAway)
{
    // Without scripts the three moments return null and leave nothing running.
    EXPECT_EQ(mission->OnApproach(), nullptr);
    EXPECT_EQ(mission->OnAccept(), nullptr);
    EXPECT_EQ(mission->OnComplete(), nullptr);
    EXPECT_FALSE(ActionController::IsExecuting());

    mission->actionsOnApproach = Cell("Will you help?", Response::YES_CANCEL);
    mission->actionsOnAccept = Cell("Thanks");
    mission->actionsOnComplete = Cell("My hat!");
    mission->actionsOnClick = Cell("Hurry");
    // A pointer to a member function lets one loop start the four moments, each with its own
    // expectation.
    struct Moment {
        game::ActionSequence* (game::Mission::*start)();
        bool skippable;
    };
    const Moment moments[] = {
        {&game::Mission::OnApproach, true},
        {&game::Mission::OnAccept, false},
        {&game::Mission::OnComplete, false},
        {&game::Mission::OnClick, true},
    };
    game::Mission& m = *mission;
    for (const Moment& moment : moments) {
        game::ActionSequence* started = (m.*moment.start)();
        // ASSERT, since the pointer is followed two lines further down.
        ASSERT_NE(started, nullptr);
        EXPECT_EQ(ActionController::currentActionSequence, started);
        EXPECT_EQ(started->canBeSkipped, moment.skippable);
        EXPECT_TRUE(mission->IsExecutingActions());
        // Plays the script so that its text reaches the pages before the next moment starts; the
        // list after the loop expects the four texts in this order.
        RunOn();
    }
    EXPECT_EQ(pages.Spoken(), (Strings {"Will you help?", "Thanks", "My hat!", "Hurry"}));
}

TEST_F(MissionScriptsTest, TheApproachFliesToTheCharacterUnlessItOnlyAccepts)
{
    // This script has nothing to say, so the camera can stay where it is.
    mission->actionsOnApproach = Cell("<ACCEPT>", Response::YES_CANCEL);
    mission->OnApproach();
    EXPECT_FALSE(game::CameraController::IsLerping());
    RunOn();

    mission->actionsOnApproach = Cell("Will you help?", Response::YES_CANCEL);
    mission->OnApproach();
    EXPECT_TRUE(game::CameraController::IsLerping());
}

TEST_F(MissionScriptsTest, ATapWithoutItsScriptTellsWhatTheMissionAsksFor)
{
    EXPECT_EQ(mission->OnClick(), nullptr);
    EXPECT_TRUE(pages.conversations.empty()) << "nothing to tell";

    pages.description = "fetch @T";
    // The description is shown as a conversation directly and not as a script, which is why the
    // result is still null and nothing is executing at the end.
    EXPECT_EQ(mission->OnClick(), nullptr);
    ASSERT_EQ(pages.conversations.size(), 1u);
    EXPECT_EQ(pages.conversations[0].speaker, "Ann");
    EXPECT_EQ(pages.conversations[0].textType, TextType::MISSION_INFO);
    EXPECT_EQ(pages.conversations[0].text, "fetch @T");
    EXPECT_FLOAT_EQ(pages.conversations[0].timePerLetter, 0.01f);
    EXPECT_FALSE(pages.conversations[0].dismissable);
    EXPECT_FALSE(ActionController::IsExecuting());
}

TEST_F(MissionScriptsTest, AnApproachBeginsOnlyForAWaitingCharacterThatDidNotTurnThePlayerDown)
{
    engine::Localization::Load({{"key", "en"}, {"come_back_in_x", "Come back in {0}"}});
    mission->actionsOnApproach = Cell("Will you help?", Response::YES_CANCEL);
    struct Case {
        const char* name;
        bool in_progress;
        bool failed;
        bool rejected;
        bool begins;
        bool saysWhen;
    };
    // Being turned down also silences the message about the cooldown: the second and third rows
    // differ in that flag alone, and just the second says when to come back.
    const Case cases[] = {
        {"in progress", true, false, false, false, false},
        {"cooling down", false, true, false, false, true},
        {"cooling down, turned down", false, true, true, false, false},
        {"turned down", false, false, true, false, false},
        {"waiting", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        // The cases share one mission and one set of pages, so the records and any running script
        // of the case before are cleared first.
        pages.conversations.clear();
        pages.calls.clear();
        ActionController::StopExecuting();
        mission->in_progress = c.in_progress;
        // A cooldown that ends now counts as over, so adding 0 seconds means not failed. The 90
        // seconds come out as "01:30" in the message below.
        mission->failedUntil = engine::WallClock::Now().AddSeconds(c.failed ? 90 : 0);
        walker->rejected = c.rejected;
        mission->accepted = true;
        EXPECT_EQ(mission->BeginApproach(), c.begins) << c.name;
        EXPECT_EQ(pages.calls, c.begins ? Strings {"approach Ann"} : Strings {}) << c.name;
        EXPECT_EQ(ActionController::IsExecuting(), c.begins) << c.name;
        ASSERT_EQ(pages.conversations.size(), c.saysWhen ? 1u : 0u) << c.name;
        if (c.saysWhen) {
            EXPECT_EQ(pages.conversations[0].textType, TextType::MISSION_FAILED_UNTIL);
            EXPECT_EQ(pages.conversations[0].text, "\n@K\nCome back in 01:30");
            EXPECT_TRUE(pages.conversations[0].dismissable);
        }
    }
    // The loop sets the flag before each try, and the last case is the one that begins, so it is
    // that approach which cleared it.
    EXPECT_FALSE(mission->accepted) << "the approach page opens the offer afresh";

    mission->StopExecutingActions();
    EXPECT_FALSE(ActionController::IsExecuting());
}

// A tap on the character while its offer talks (the bubble's buttons sit over it) must not start the offer over.
TEST_F(MissionScriptsTest, AnApproachDoesNotStartAgainWhileItsScriptRuns)
{
    mission->actionsOnApproach = Cell("Will you help?", Response::YES_CANCEL);
    ASSERT_TRUE(mission->BeginApproach());
    // Kept to compare afterwards: a restarted script would have recorded a second call and could
    // have moved to another action.
    const game::Act* talking = ActionController::currentAction;
    EXPECT_FALSE(mission->BeginApproach());
    EXPECT_EQ(pages.calls, Strings {"approach Ann"});
    EXPECT_EQ(ActionController::currentAction, talking);
}
