/*
 * Runs parsed action scripts frame by frame and checks what they leave behind. A test builds a
 * sequence with Script, starts it with Execute or Run, lets frames pass with Step or RunOn, and
 * then reads the recorded pages and the fields of ActionController. Those fields are static, so a
 * value such as lastAction or isConditionTrue lasts from one script to the next within a test. Run
 * and RunOn return the number of frames taken, which is how waiting and not waiting are told
 * apart.
 */
#include "RunnerFixture.h"

#include "core/Menu.h"
#include "core/MissionHooks.h"
#include "core/Page_Popup.h"

#include "globe/CameraController.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"

using game::ActionController;
using game::Act;
using TextType = game::MissionPageHooks::TextType;
using Result = game::MissionPageHooks::QuestionResult;
using Event = game::Page_Popup::GameEvent;
using Strings = std::vector<std::string>;

namespace {

class ActionRunnerTest : public RunnerFixture {};

} // namespace

TEST_F(ActionRunnerTest, EveryActionTakesTwoFramesAfterTheRunsFirstFrame)
{
    // The === signs part a cell into actions, and a run costs one frame plus two for each of them:
    // 1 + 2 * 1 = 3 for the single comment, 1 + 2 * 3 = 7 for three. An ENDIF without an IF costs
    // as much as any other action.
    struct Case {
        const char* cell;
        int frames;
    };
    for (const Case& c : {Case {"<DevComment>", 3}, Case {"<DevComment>===<Comment>===<ENDIF>", 7}}) {
        game::ActionSequence& script = Script(c.cell);
        script.Execute(false);
        // The three views of a running script have to agree, and they are read before RunOn
        // because they hold only while it runs.
        EXPECT_TRUE(ActionController::IsExecuting());
        EXPECT_TRUE(game::Hook<game::MissionHooks>::Get()->IsExecuting()) << "the menu and the arrival checks see it";
        EXPECT_TRUE(mission->IsExecutingActions());
        EXPECT_EQ(RunOn(), c.frames) << c.cell;
        EXPECT_FALSE(script.isExecuting);
        EXPECT_EQ(ActionController::currentActionSequence, nullptr);
        // The last action stays readable after the run, while the current sequence and the current
        // action are cleared.
        EXPECT_EQ(ActionController::lastAction, script.actions.back().get()) << c.cell;
        EXPECT_EQ(ActionController::currentAction, nullptr);
    }
}

TEST_F(ActionRunnerTest, ConditionsSkipToTheFirstEndifAndAnOpenConditionEndsTheRun)
{
    // The flag right goes into isConditionTrue before the run, spoken lists the lines that open,
    // and unhandled tells whether the error for an IF met as an ordinary action is logged.
    struct Case {
        const char* cell;
        bool right;
        Strings spoken;
        bool unhandled;
    };
    // A condition that fails skips to the next ENDIF and goes on behind it, so Bye is still
    // spoken. Without an ENDIF there is nowhere to go on: the sixth case says neither Right nor
    // Bye. FAIL ends its run in the same way, but it has to stay the last case, because the check
    // after the loop reads the action it leaves.
    const Case cases[] = {
        {"<IF_TRUE>===Right===<ENDIF>===Bye", true, {"Right", "Bye"}, false},
        {"<IF_TRUE>===Right===<ENDIF>===Bye", false, {"Bye"}, false},
        {"<IF_FALSE>===Wrong===<ENDIF>===Bye", true, {"Bye"}, false},
        {"<IF_FALSE>===Wrong===<ENDIF>===Bye", false, {"Wrong", "Bye"}, false},
        // No nesting: the inner IF runs as an action and its block is not skipped.
        {"<IF_TRUE>===<IF_FALSE>===Wrong===<ENDIF>===Bye", true, {"Wrong", "Bye"}, true},
        {"<IF_TRUE>===Right===Bye", false, {}, false},
        {"Hello===<IF_TRUE>", true, {"Hello"}, false},
        {"Hello===<FAIL>===Bye", true, {"Hello"}, false},
    };
    for (const Case& c : cases) {
        pages.conversations.clear();
        // This stands in for an earlier answer, and has to be set before the run reaches its IF.
        ActionController::isConditionTrue = c.right;
        game::ActionSequence& script = Script(c.cell);
        engine::Log::Capture log;
        // The bound only tells a run that ends from one that hangs; the exact count depends on how
        // many actions are skipped.
        EXPECT_LT(Run(script), 100) << c.cell;
        EXPECT_EQ(pages.Spoken(), c.spoken) << c.cell << (c.right ? " after a right answer" : " after a wrong one");
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Unhandled IF command."), c.unhandled) << c.cell;
        EXPECT_FALSE(script.isExecuting) << c.cell;
    }
    // Bye stands behind FAIL in the last cell, so finding FAIL here also shows that nothing ran
    // after it.
    EXPECT_EQ(ActionController::lastAction->type, Act::Type::FAIL) << "the approach reads a failed offer from it";
}

TEST_F(ActionRunnerTest, AcceptStopsTheRunButStillEndsAsTheLastAction)
{
    auto& menuObject = engine::SceneObject::Create("Menu");
    menuObject.SetActive(false);
    game::Menu::instance = &menuObject.AddComponent<game::Menu>();
    // A known state other than CityArrival, so that a change of state shows whether a run was
    // finished or merely stopped.
    game::Menu::SetState(game::Menu::State::Overview_Travel);

    game::ActionSequence& accept = Script("Hello===<ACCEPT>===Bye");
    Run(accept);
    EXPECT_EQ(pages.Spoken(), Strings {"Hello"});
    // Index 1 is the ACCEPT between Hello and Bye. It counts as ended although it cuts the run
    // short, unlike an action stopped from outside.
    EXPECT_EQ(ActionController::lastAction, accept.actions[1].get());
    EXPECT_FALSE(accept.isExecuting);
    EXPECT_TRUE(game::Menu::IsState(game::Menu::State::Overview_Travel)) << "a stopped run does not finish";

    // The counterpart in the same menu state: this script reaches its end, and only then does the
    // menu move on.
    Run(Script("Hello again"));
    EXPECT_TRUE(game::Menu::IsState(game::Menu::State::CityArrival)) << "the arrival checks run after a script on the board";
}

TEST_F(ActionRunnerTest, StoppingFromOutsideLeavesTheActionUnfinished)
{
    // Three scripts follow each other here: the first is stopped by starting the second, the third
    // by the hook. The recorded lines add up over all of them.
    game::ActionSequence& first = Script("One===Two");
    first.Execute(true);
    Step(30);
    ASSERT_EQ(pages.Spoken(), Strings {"One"});
    EXPECT_TRUE(first.isExecuting) << "the line waits for its OK";

    game::ActionSequence& other = Script("<SAY_WITHOUT_OK:Ann,Elsewhere>");
    other.Execute(false);
    EXPECT_FALSE(first.isExecuting) << "starting a script stops the one that runs";
    EXPECT_EQ(ActionController::currentActionSequence, &other);
    // The click comes after the first script was replaced. If that script were still listening, it
    // would go on and open Two.
    pages.okClicked = true;
    Step(30);
    EXPECT_EQ(pages.Spoken(), (Strings {"One", "Elsewhere"}));

    game::ActionSequence& third = Script("Three===Four");
    third.Execute(false);
    // Ten frames are enough for Three to open, but without a click the script is still inside its
    // first action when it is stopped.
    Step(10);
    game::Hook<game::MissionHooks>::Get()->StopExecuting();
    EXPECT_FALSE(ActionController::IsExecuting());
    EXPECT_FALSE(third.isExecuting);
    // The stop leaves currentAction where it was, so a caller can still see what was interrupted,
    // whereas lastAction stays null.
    EXPECT_EQ(ActionController::currentAction, third.actions[0].get());
    EXPECT_EQ(ActionController::lastAction, nullptr) << "a stopped action does not count as ended";
    pages.okClicked = true;
    Step(30);
    // The three lines are One, Elsewhere and Three. Four does not open, although an OK is waiting
    // to be taken.
    EXPECT_EQ(pages.Spoken().size(), 3u);
}

TEST_F(ActionRunnerTest, AScriptReplacedWhileItRunsStopsTheRunner)
{
    Script("One===Two").Execute(false);
    Step(10);
    // The fixture owns the parsed sequences, so this removes the one the runner is pointing at, in
    // the middle of its first line.
    scripts.clear();
    // No frame passes before these checks: the runner has to know at once that its sequence is
    // gone, or the next Step would use a dead pointer.
    EXPECT_FALSE(ActionController::IsExecuting());
    EXPECT_EQ(ActionController::currentActionSequence, nullptr);
    pages.okClicked = true;
    Step(10);
    EXPECT_EQ(pages.Spoken(), Strings {"One"});
}

TEST_F(ActionRunnerTest, WaitPausesForItsSecondsOfGameTime)
{
    // This run is also the yardstick: its three frames are the cost of any single action and are
    // taken off the measured pause below.
    const int none = Run(Script("<WAIT:abc>"));
    EXPECT_EQ(none, 3) << "a text that is no number does not pause";
    // The end of the pause reaches the run through the action's step: a frame or two later.
    const int paused = Run(Script("<WAIT:1.5>")) - none;
    // At 60 frames a second 1.5 seconds are 90 frames. The pause may run a little over but must
    // not fall short.
    EXPECT_GE(paused, 90);
    EXPECT_LE(paused, 93);
}

TEST_F(ActionRunnerTest, WaitForEventWaitsForTheEventAndEndsAtOnceOnOnesThatNeverHappen)
{
    game::ActionSequence& tap = Script("<WAIT_FOR_EVENT:TAP_CITY>===Done");
    // The tap is there before the script starts. It has to be discarded when the wait begins, or
    // Done would be spoken without a new tap.
    game::Page_Popup::cityButtonClicked = true;
    tap.Execute(false);
    Step(60);
    EXPECT_TRUE(pages.Spoken().empty()) << "a tap before the watch was armed does not count";
    // The same flag set again, now with the wait under way, is what lets the script go on.
    game::Page_Popup::cityButtonClicked = true;
    RunOn();
    EXPECT_EQ(pages.Spoken(), Strings {"Done"});

    // Both names are known but cannot occur, so waiting for them would hang the script. Three
    // frames, the cost of one action, show that no wait took place.
    for (const char* directive : {"CLICK_TRUNK", "OPEN_TRUNK"}) {
        game::ActionSequence& never = Script(std::string("<WAIT_FOR_EVENT:") + directive + ">");
        engine::Log::Capture log;
        EXPECT_EQ(Run(never), 3) << directive;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
            std::string("Error in action command WAIT_FOR_EVENT: Event '") + directive + "' never happens; not waiting"));
    }
}

TEST_F(ActionRunnerTest, LinesOpenTheirTextTypeAndWaitForTheOk)
{
    // The response goes to Script and skippable to Run, while active puts the mission among the
    // active ones first. The two lists hold one entry for each line spoken.
    struct Case {
        const char* cell;
        Response response;
        bool skippable;
        bool active;
        std::vector<TextType> types;
        std::vector<bool> dismissable;
    };
    // What follows decides how a line opens. Before another line with an OK the box stays open
    // (WAIT_FOR_OK_DONT_CLOSE); before a SAY_WITHOUT_OK or at the end it does not. The last line
    // of a YES_CANCEL script becomes MISSION, or MISSION_INFO once the mission is active.
    // Skippable changes only the lines without an OK and the MISSION line: compare the two
    // YES_CANCEL cases, where Hi can be dismissed in both but Bye only in the skippable one.
    const Case cases[] = {
        {"<SAY_WITHOUT_OK:Ann,Hi>", Response::OK, true, false, {TextType::DONT_WAIT_FOR_OK}, {true}},
        {"<SAY_WITHOUT_OK:Ann,Hi>", Response::OK, false, false, {TextType::DONT_WAIT_FOR_OK}, {false}},
        {"Hi===Bye", Response::OK, true, false, {TextType::WAIT_FOR_OK_DONT_CLOSE, TextType::WAIT_FOR_OK}, {false, false}},
        {"Hi===<SAY_WITHOUT_OK:Ann,Bye>", Response::OK, true, false, {TextType::WAIT_FOR_OK, TextType::DONT_WAIT_FOR_OK}, {false, true}},
        {"Hi===Bye", Response::YES_CANCEL, true, false, {TextType::WAIT_FOR_OK_DONT_CLOSE, TextType::MISSION}, {true, true}},
        {"Hi===Bye", Response::YES_CANCEL, false, false, {TextType::WAIT_FOR_OK_DONT_CLOSE, TextType::MISSION}, {true, false}},
        {"Hi", Response::YES_CANCEL, false, true, {TextType::MISSION_INFO}, {false}},
    };
    for (const Case& c : cases) {
        pages.conversations.clear();
        if (c.active)
            game::GameState::activeMissions.Insert(mission);
        Run(Script(c.cell, c.response), c.skippable);
        // Stops the test on a wrong count, because the loop below indexes the recorded lines by
        // the expected ones.
        ASSERT_EQ(pages.conversations.size(), c.types.size()) << c.cell;
        for (size_t i = 0; i < c.types.size(); ++i) {
            EXPECT_EQ(pages.conversations[i].speaker, "Ann");
            EXPECT_EQ(pages.conversations[i].textType, c.types[i]) << c.cell << " line " << i;
            EXPECT_EQ(pages.conversations[i].dismissable, c.dismissable[i]) << c.cell << " line " << i;
        }
        // Also runs for cases that did not insert the mission, so none of them leaves it active
        // for the next.
        game::GameState::activeMissions.Erase(mission);
    }

    pages.conversations.clear();
    game::ActionSequence& waits = Script("Hi===Bye");
    waits.Execute(false);
    Step(60);
    EXPECT_EQ(pages.Spoken(), Strings {"Hi"}) << "waits for the OK";
    // The conversation ends without okClicked being set, so the script must watch the conversation
    // itself and not just the button.
    pages.conversationActive = false;
    Step(6);
    EXPECT_EQ(pages.Spoken(), (Strings {"Hi", "Bye"})) << "a conversation closed otherwise lets it go on";
}

TEST_F(ActionRunnerTest, AMissingOrHiddenSpeakerIsReportedAndTheScriptGoesOn)
{
    // Ben has a walker that is switched off, Cleo has none at all. Each gets its own warning, and
    // Ann's line shows that neither ends the script.
    auto& hidden = Walker(Character("Ben"), there);
    hidden.Object().SetActive(false);
    engine::Log::Capture log;
    Run(Script("<SAY:Cleo,Hi>===<SAY:Ben,Hi>===<SAY:Ann,Bye>"));
    EXPECT_EQ(pages.Spoken(), Strings {"Bye"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Error in action command SAY or SAY_WITHOUT_OK: NPC named 'Cleo' not found"));
    EXPECT_TRUE(log.Contains(
        engine::LogLevel::Warning, "Error in action command SAY or SAY_WITHOUT_OK: NPC named 'Ben' is not (yet) spawned"));
}

TEST_F(ActionRunnerTest, AFarSpeakerIsFlownToBeforeTheLineOpens)
{
    auto& rig = engine::SceneObject::Create("Rig");
    game::CameraController::instance = &rig.AddComponent<game::CameraController>();
    Step();
    // A tenth of a degree from the city counts as near, so this run needs no flight and gives the
    // frame count to compare with.
    game::CameraController::instance->cameraGeoPos = game::GeoPos(here->geopos.lattitude, here->geopos.longitude + 0.1f);
    const int near = Run(Script("<SAY_WITHOUT_OK:Ann,Near>"));

    game::CameraController::instance->cameraGeoPos = game::GeoPos(-40, 120, 9);
    game::ActionSequence& far = Script("<SAY_WITHOUT_OK:Ann,Far>");
    far.Execute(false);
    // Five frames more than the near line took in all; a line that is still closed by now must be
    // waiting for the camera.
    Step(near + 5);
    EXPECT_EQ(pages.Spoken(), Strings {"Near"}) << "still flying";
    RunOn();
    EXPECT_EQ(pages.Spoken(), (Strings {"Near", "Far"}));
    // The camera has to arrive as well: a line that opened after a mere delay would pass the check
    // above but fail this one.
    EXPECT_LT(game::CameraController::instance->cameraGeoPos.GetDistTo(here->geopos), 0.5f);
}

TEST_F(ActionRunnerTest, AQuestionWaitsForItsAnswerAndTheAnswerDecidesTheRest)
{
    struct Case {
        Result result;
        Strings spoken;
        bool accepted;
        bool rejected;
    };
    const Case cases[] = {
        {Result::CORRECT, {"Right", "Bye"}, true, false},
        {Result::INCORRECT, {"Wrong", "Bye"}, true, false},
        {Result::CANCELLED, {}, false, true},
    };
    for (const Case& c : cases) {
        pages.conversations.clear();
        pages.questions.clear();
        // The cases share one mission and one walker, so the marks of the case before have to go
        // first.
        mission->accepted = false;
        walker->rejected = false;
        // The first part of ASK_QUESTION is the question and the rest are its options. Both
        // branches stand in one script, so the answer alone picks the line.
        game::ActionSequence& script =
            Script("<ASK_QUESTION:Capital?,Paris,Rome>===<IF_TRUE>===Right===<ENDIF>===<IF_FALSE>===Wrong===<ENDIF>===Bye");
        script.Execute(false);
        Step(30);
        ASSERT_EQ(pages.questions.size(), 1u);
        EXPECT_EQ(pages.questions[0].asking, "Ann");
        EXPECT_EQ(pages.questions[0].question, "Capital?");
        EXPECT_EQ(pages.questions[0].options, (Strings {"Paris", "Rome"}));
        EXPECT_TRUE(script.isExecuting) << "waits for the answer";
        // Here the test plays the question page. The result and the condition have to be in place
        // before questionInProgress drops, because that is what releases the script.
        pages.result = c.result;
        ActionController::isConditionTrue = c.result == Result::CORRECT;
        pages.questionInProgress = false;
        RunOn();
        // A cancelled question also leaves the condition false, yet Wrong is not spoken:
        // cancelling ends the run instead of taking the IF_FALSE branch. A wrong answer still runs
        // to the end and accepts the mission.
        EXPECT_EQ(pages.Spoken(), c.spoken);
        EXPECT_EQ(mission->accepted, c.accepted);
        EXPECT_EQ(walker->rejected, c.rejected);
        EXPECT_FALSE(script.isExecuting);
    }
}

TEST_F(ActionRunnerTest, ArrowsPointAtTheirCityAndTheScriptGoesOnAtOnce)
{
    auto& popup = engine::SceneObject::Create("Popup").AddComponent<game::Page_Popup>();
    game::Page_Popup::instance = &popup;
    // Three frames are the cost of one action, so the arrow does not wait for its tap. The city is
    // written in lower case and is found all the same.
    EXPECT_EQ(Run(Script("<SHOW_ARROW_R:Tap here,TAP_CITY,fort>")), 3);
    EXPECT_EQ(game::Page_Popup::worldPos, there->geopos.GetWorldPos());
    EXPECT_EQ(game::Page_Popup::currentPopupText, "Tap here");
    EXPECT_EQ(game::Page_Popup::gameEvent, Event::TAP_CITY);

    // The first arrow's popup has to be gone completely, or the check for a closed popup below
    // would see that one.
    game::Page_Popup::RemovePopup(true);
    game::Page_Popup::stage = game::Page_Popup::Stage::CLOSED;
    engine::Log::Capture log;
    Run(Script("<SHOW_ARROW_L:Tap here,CLICK_CITY,Atlantis>===<SHOW_ARROW:Open it,CLICK_TRUNK>===<SHOW_ARROW:Ask,CLICK_QUESTION>"));
    EXPECT_TRUE(game::Page_Popup::IsPopupClosed()) << "no city, a trunk and no question box show nothing";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Error in action command SHOW_ARROW_L: City named 'Atlantis' not found"));
    // Only the unknown city is reported. The trunk and the question without a box are passed over
    // silently.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(ActionRunnerTest, DirectivesNameTheirEventsExactly)
{
    // Case matters here, unlike in city names: click_city is unknown. TIMER and an empty text are
    // refused in the same way.
    const std::pair<const char*, Event> cases[] = {
        {"CLICK_CITY", Event::CLICK_CITY}, {"TAP_CITY", Event::TAP_CITY}, {"CLICK_QUESTION", Event::CLICK_QUESTION},
        {"ANSWER_QUESTION", Event::ANSWER_QUESTION}, {"CLICK_TRUNK", Event::CLICK_TRUNK},
        {"click_city", Event::NONE}, {"TIMER", Event::NONE}, {"", Event::NONE},
    };
    for (const auto& [text, event] : cases) {
        engine::Log::Capture log;
        EXPECT_EQ(ActionController::ParseArrowType(text), event) << text;
        // The warning and NONE go together: a known name must not warn, and an unknown one must.
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "Unknown arrow type '" + std::string(text) + "' in action"),
            event == Event::NONE) << text;
    }
}

TEST_F(ActionRunnerTest, TargetsAreCitiesThePlayerTheCameraOrCharacters)
{
    auto& camera = engine::SceneObject::Create("MainCamera").AddComponent<engine::Camera>();
    // The targets get positions that differ from each other and from the origin, so a mix-up
    // cannot pass unnoticed.
    camera.GetNode().SetPosition({0, 0, -20});
    game::CameraController::mainCamera = &camera;
    auto& player = engine::SceneObject::Create("Player").AddComponent<game::CharacterController>();
    player.GetNode().SetPosition({1, 2, 3});
    game::NPCController::player = &player;
    walker->GetNode().SetPosition({4, 5, 6});
    // The action only lends its type, which names the command in the warning.
    Act turn;
    turn.type = Act::Type::TURN_CHARACTER_TOWARD;
    // Names of cities and characters match in any case, but Player and Camera only as written, so
    // player fails. A target that is not found gives the origin, which the loop takes as the sign
    // that one warning is due.
    const std::pair<const char*, engine::Vec3> cases[] = {
        {"HARBOUR", here->geopos.GetWorldPos()}, {"Player", {1, 2, 3}}, {"Camera", {0, 0, -20}}, {"ann", {4, 5, 6}},
        {"player", {0, 0, 0}}, {"Nowhere", {0, 0, 0}},
    };
    for (const auto& [param, position] : cases) {
        engine::Log::Capture log;
        EXPECT_EQ(ActionController::FindPositionFromParam(turn, param), position) << param;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), position == engine::Vec3(0, 0, 0) ? 1 : 0) << param;
    }
    // A fresh capture for the wording, since the one in the loop is gone with each pass.
    engine::Log::Capture log;
    ActionController::FindPositionFromParam(turn, "Nowhere");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
        "Error in action command TURN_CHARACTER_TOWARD: Target named 'Nowhere' must be city, npc, 'Player' or 'Camera'."));
}
