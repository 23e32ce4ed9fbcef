/*
 * Checks how the text of a mission cell becomes a list of actions: cutting it into pieces, reading
 * keywords and parameters, choosing the reply a spoken line asks for, and logging faults while
 * keeping the action. Most expectations stand in the table Cases, which one test walks through;
 * the other tests cover empty input, the keywords, translated texts and queries on a parsed
 * sequence. Parsing takes its mission from the static Act::currentMission, so the fixture points
 * that at a bare mission first and resets it afterwards.
 */
#include "characters/NPCInfo.h"
#include "engine/base/Log.h"
#include "missions/Act.h"
#include "missions/ActionSequence.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::Act;
using game::ActionSequence;
using engine::LogLevel;
using Type = Act::Type;
using Response = Act::Response;

namespace {

// A mission of the character "Bob" whose cells are being parsed.
class ActionLanguageTest : public ::testing::Test {
protected:
    // These values show up in the results: the name is the default speaker, the title is quoted in
    // warnings, and the id begins the keys of the translation table.
    ActionLanguageTest()
    {
        bob.name = "Bob";
        mission.title = "Lost map";
        mission.id = "M3.0";
        mission.npcInfo = &bob;
        Act::currentMission = &mission;
    }
    ~ActionLanguageTest() override
    {
        // Act::currentMission would otherwise point at a destroyed member, and the translation
        // rows and language index set by one test would reach the next.
        Act::Reset();
        game::MissionController::Reset();
    }

    game::NPCInfo bob;
    game::Mission mission;
    // Captures from construction on, so a test can also check that nothing was logged.
    engine::Log::Capture log;
};

struct Expected {
    Type type;
    // The letter s is followed by the number given to Parse, and a by the position of the piece in
    // the cell. Empty pieces use up a position, so "A======B" yields s0a0 and s0a2.
    std::string id;
    // Missing parameters are filled with empty strings up to three, so "<ACCEPT>" has three empty
    // ones. Further ones are kept, as in a PARTY of four; a question stops at its text and four
    // answers.
    std::vector<std::string> params;
    // Stays NONE for actions other than SAY; SAY_WITHOUT_OK has none either, since it does not
    // wait for a reply.
    Response response = Response::NONE;
};

// Compared in order and in full, so a changed word in a message fails the case.
struct LogLine {
    LogLevel level;
    std::string text;
};

struct Case {
    const char* what;
    // Three to five '=' make one separator, the surplus being trimmed from the pieces; six make
    // two, with an empty piece between. Line feeds and blanks are trimmed as well, but tabs and
    // carriage returns stay and can stop a piece from being read as a command.
    std::string cell;
    // The reply meant for the cell's decisive line. With YES_CANCEL, the last SAY before any
    // question gets it and earlier ones get OK_CANCEL: three lines give OK_CANCEL, OK_CANCEL,
    // YES_CANCEL. Lines after a question get OK, so in "Hm", question, "Thanks" it is "Hm" that
    // asks yes.
    Response response;
    // Lists the actions that remain; empty pieces leave no entry, while comments leave one of type
    // UNKNOWN.
    std::vector<Expected> actions;
    std::vector<LogLine> logs;
};

// Text of a warning about a piece that was read but failed a check. The piece is quoted as
// written, brackets included.
std::string Check(const std::string& piece, const std::string& message)
{
    return "Error in mission \"Lost map\". Action String \"" + piece + "\": " + message;
}

// Logged as an error when a bracketed keyword is not known. The piece then becomes a line of the
// mission's character without its brackets: "<say:Ann,Hi>" is spoken by Bob as "say:Ann,Hi".
std::string Unknown(const std::string& piece)
{
    return "Unknown action '" + piece + "' in mission 'Lost map'. Using as SAY command.";
}

// Each entry isolates one rule, named in its first field. Keywords are case-sensitive, and a
// failed check adds a warning without removing the action. A required parameter is reported once
// per gap, so "<CREATE_CONNECTION>" warns twice. An IF needs an ENDIF somewhere after it; one
// ENDIF serves several IFs, and one standing before them serves none.
const std::vector<Case> Cases = {
    {"an offer's line then ACCEPT", "Will you help me?===<ACCEPT>", Response::YES_CANCEL,
        {{Type::SAY, "s0a0", {"Bob", "Will you help me?", ""}, Response::YES_CANCEL}, {Type::ACCEPT, "s0a1", {"", "", ""}}},
        {}},
    {"only the offer's last line asks yes", "<SAY:Bob,One>===<SAY:Ann,Two>===Three", Response::YES_CANCEL,
        {{Type::SAY, "s0a0", {"Bob", "One", ""}, Response::OK_CANCEL},
            {Type::SAY, "s0a1", {"Ann", "Two", ""}, Response::OK_CANCEL},
            {Type::SAY, "s0a2", {"Bob", "Three", ""}, Response::YES_CANCEL}},
        {}},
    {"lines after a question ask OK", "Hm===<ASK_QUESTION:Where?,Rome,Oslo>===Thanks", Response::YES_CANCEL,
        {{Type::SAY, "s0a0", {"Bob", "Hm", ""}, Response::YES_CANCEL}, {Type::ASK_QUESTION, "s0a1", {"Where?", "Rome", "Oslo"}},
            {Type::SAY, "s0a2", {"Bob", "Thanks", ""}, Response::OK}},
        {}},
    {"a line without OK is no earlier line and never waits", "<SAY_WITHOUT_OK:Bob,Hm>===Offer", Response::YES_CANCEL,
        {{Type::SAY_WITHOUT_OK, "s0a0", {"Bob", "Hm", ""}}, {Type::SAY, "s0a1", {"Bob", "Offer", ""}, Response::YES_CANCEL}},
        {}},
    {"six '=' leave an empty piece that uses up its number", "A======B", Response::OK,
        {{Type::SAY, "s0a0", {"Bob", "A", ""}, Response::OK}, {Type::SAY, "s0a2", {"Bob", "B", ""}, Response::OK}}, {}},
    {"four '=' separate like three", "A====B", Response::OK,
        {{Type::SAY, "s0a0", {"Bob", "A", ""}, Response::OK}, {Type::SAY, "s0a1", {"Bob", "B", ""}, Response::OK}}, {}},
    {"five '=' separate like three", "A=====B", Response::OK,
        {{Type::SAY, "s0a0", {"Bob", "A", ""}, Response::OK}, {Type::SAY, "s0a1", {"Bob", "B", ""}, Response::OK}}, {}},
    {"pieces trimmed of '=', line feeds and blanks", "\n <ACCEPT> \n===\n<FAIL>=",
        Response::OK, {{Type::ACCEPT, "s0a0", {"", "", ""}}, {Type::FAIL, "s0a1", {"", "", ""}}}, {}},
    {"a tab stays on the piece: a line, trimmed", "\t<ACCEPT>", Response::OK,
        {{Type::SAY, "s0a0", {"Bob", "<ACCEPT>", ""}, Response::OK}}, {}},
    {"a carriage return stays on the keyword", "<ACCEPT>\r", Response::OK,
        {{Type::SAY, "s0a0", {"Bob", "ACCEPT>\r", ""}, Response::OK}}, {{LogLevel::Error, Unknown("<ACCEPT>\r")}}},
    {"commas in a line are joined with \", \"", "<SAY:Ann, Hello , dear,  friend>", Response::OK,
        {{Type::SAY, "s0a0", {"Ann", "Hello, dear, friend", ""}, Response::OK}}, {}},
    {"a quoted line is one parameter and keeps its spacing", "<SAY:Ann,\" Hello ,  dear \">", Response::OK,
        {{Type::SAY, "s0a0", {"Ann", "Hello ,  dear", ""}, Response::OK}}, {}},
    {"a ':' cuts the line", "<SAY:Ann,Look: there, now>", Response::OK,
        {{Type::SAY, "s0a0", {"Ann", "Look", ""}, Response::OK}}, {}},
    {"two commas after the first piece keep only that piece", "<SAY:Ann,Hi,,there>", Response::OK,
        {{Type::SAY, "s0a0", {"Ann", "Hi", "", "there"}, Response::OK}}, {}},
    {"quotes protect commas and are dropped; a doubled quote adds nothing", "<SPAWN_ITEM:\"Old, map\"\"\",Oslo>",
        Response::OK, {{Type::SPAWN_ITEM, "s0a0", {"Old, map", "Oslo", ""}}}, {}},
    {"doubled brackets are stripped", "<<COMPLETE>>", Response::OK, {{Type::COMPLETE, "s0a0", {"", "", ""}}}, {}},
    {"a trailing comma gives an empty last parameter; extra parameters are kept", "<PARTY:Ann,>===<PARTY:Ann,Bo,Cy,Di>",
        Response::OK, {{Type::PARTY, "s0a0", {"Ann", "", ""}}, {Type::PARTY, "s0a1", {"Ann", "Bo", "Cy", "Di"}}}, {}},
    {"a lower-case keyword is spoken", "<say:Ann,Hi>", Response::OK,
        {{Type::SAY, "s0a0", {"Bob", "say:Ann,Hi", ""}, Response::OK}}, {{LogLevel::Error, Unknown("<say:Ann,Hi>")}}},
    {"comments do nothing; a lower-case comment is spoken", "<DevComment: later>===<Comment>===<comment>", Response::OK,
        {{Type::UNKNOWN, "s0a0", {"later", "", ""}}, {Type::UNKNOWN, "s0a1", {"", "", ""}},
            {Type::SAY, "s0a2", {"Bob", "comment", ""}, Response::OK}},
        {{LogLevel::Error, Unknown("<comment>")}}},
    {"UNKNOWN is no keyword", "<UNKNOWN>", Response::OK, {{Type::SAY, "s0a0", {"Bob", "UNKNOWN", ""}, Response::OK}},
        {{LogLevel::Error, Unknown("<UNKNOWN>")}}},
    {"a comma in the keyword", "<SAY,Ann:Hi>", Response::OK, {{Type::SAY, "s0a0", {"Bob", "SAY,Ann:Hi", ""}, Response::OK}},
        {{LogLevel::Warning, Check("<SAY,Ann:Hi>", "Unexpected comma")}, {LogLevel::Error, Unknown("<SAY,Ann:Hi>")}}},
    {"the alias gives the item to the mission's character", "<CONSUME_ITEM_FROM_Q:Map,Ann>", Response::OK,
        {{Type::GIVE_ITEM_FROM_Q_TO, "s0a0", {"Map", "Bob", ""}}}, {}},
    {"the alias without an item", "<CONSUME_ITEM_FROM_Q>", Response::OK,
        {{Type::GIVE_ITEM_FROM_Q_TO, "s0a0", {"", "Bob", ""}}},
        {{LogLevel::Warning, Check("<CONSUME_ITEM_FROM_Q>", "Missing item name")}}},
    {"a check failed keeps the action", "<WAIT>", Response::OK, {{Type::WAIT, "s0a0", {"", "", ""}}},
        {{LogLevel::Warning, Check("<WAIT>", "Missing wait time")}}},
    {"each empty required parameter is reported", "<CREATE_CONNECTION>===<SHOW_ARROW:Tap here>", Response::OK,
        {{Type::CREATE_CONNECTION, "s0a0", {"", "", ""}}, {Type::SHOW_ARROW, "s0a1", {"Tap here", "", ""}}},
        {{LogLevel::Warning, Check("<CREATE_CONNECTION>", "Missing city names")},
            {LogLevel::Warning, Check("<CREATE_CONNECTION>", "Missing city names")},
            {LogLevel::Warning, Check("<SHOW_ARROW:Tap here>", "Missing arrow directive")}}},
    {"a question keeps four answers", "<ASK_QUESTION:Q,a,b,c,d,e>", Response::OK,
        {{Type::ASK_QUESTION, "s0a0", {"Q", "a", "b", "c", "d"}}},
        {{LogLevel::Warning, Check("<ASK_QUESTION:Q,a,b,c,d,e>", "More than four answers; the rest are dropped")}}},
    {"a wait for an event that never happens", "<WAIT_FOR_EVENT:CLICK_TRUNK>===<WAIT_FOR_EVENT:TAP_CITY>", Response::OK,
        {{Type::WAIT_FOR_EVENT, "s0a0", {"CLICK_TRUNK", "", ""}}, {Type::WAIT_FOR_EVENT, "s0a1", {"TAP_CITY", "", ""}}},
        {{LogLevel::Warning,
            Check("<WAIT_FOR_EVENT:CLICK_TRUNK>", "Event 'CLICK_TRUNK' never happens; the wait ends at once")}}},
    {"an IF without an ENDIF after it", "<ENDIF>===<IF_TRUE>===Yes===<IF_FALSE>", Response::OK,
        {{Type::ENDIF, "s0a0", {"", "", ""}}, {Type::IF_TRUE, "s0a1", {"", "", ""}},
            {Type::SAY, "s0a2", {"Bob", "Yes", ""}, Response::OK}, {Type::IF_FALSE, "s0a3", {"", "", ""}}},
        {{LogLevel::Warning,
             "Error in mission \"Lost map\". Cell \"<ENDIF>===<IF_TRUE>===Yes===<IF_FALSE>\": IF_TRUE without an ENDIF after it"},
            {LogLevel::Warning,
                "Error in mission \"Lost map\". Cell \"<ENDIF>===<IF_TRUE>===Yes===<IF_FALSE>\": IF_FALSE without an ENDIF "
                "after it"}}},
    {"IF blocks closed by one ENDIF", "<IF_TRUE>===<IF_FALSE>===Yes===<ENDIF>", Response::OK,
        {{Type::IF_TRUE, "s0a0", {"", "", ""}}, {Type::IF_FALSE, "s0a1", {"", "", ""}},
            {Type::SAY, "s0a2", {"Bob", "Yes", ""}, Response::OK}, {Type::ENDIF, "s0a3", {"", "", ""}}},
        {}},
};

} // namespace

TEST_F(ActionLanguageTest, CellsGiveTheirRecords)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        // The capture belongs to the fixture and spans all cases, so it is emptied before each
        // parse.
        log.Clear();
        const auto sequence = ActionSequence::Parse(c.cell, c.response, 0);
        ASSERT_NE(sequence, nullptr);
        EXPECT_EQ(sequence->GetMission(), &mission);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(sequence->actions.size(), c.actions.size());
        for (size_t i = 0; i < c.actions.size(); ++i) {
            const Act& act = *sequence->actions[i];
            const Expected& want = c.actions[i];
            // Names are compared instead of enum values so that a failure prints the keyword.
            EXPECT_EQ(Act::TypeName(act.type), Act::TypeName(want.type)) << "action " << i;
            EXPECT_EQ(act.id, want.id);
            EXPECT_EQ(act.listParams, want.params) << "action " << i;
            EXPECT_EQ(int(act.response), int(want.response)) << "action " << i;
            // Actions are chained in list order and the last one points to null. Empty pieces are
            // left out of the chain: in "A======B", A leads straight to B.
            const Act* next = i + 1 < c.actions.size() ? sequence->actions[i + 1].get() : nullptr;
            EXPECT_EQ(act.nextAction, next) << "action " << i;
        }
        // Comparing the counts first catches unexpected extra lines and keeps the indexing below
        // in range.
        ASSERT_EQ(log.Lines().size(), c.logs.size());
        for (size_t i = 0; i < c.logs.size(); ++i) {
            EXPECT_EQ(log.Lines()[i].level, c.logs[i].level) << "line " << i;
            EXPECT_EQ(log.Lines()[i].text, c.logs[i].text);
        }
    }
}

TEST_F(ActionLanguageTest, EmptyCellsAndPieces)
{
    // An empty cell gives no sequence at all, while a cell of separators gives a sequence without
    // actions. Callers have to handle both, and neither is logged.
    EXPECT_EQ(ActionSequence::Parse("", Response::OK, 0), nullptr);
    const auto separators = ActionSequence::Parse("===", Response::OK, 0);
    ASSERT_NE(separators, nullptr);
    EXPECT_TRUE(separators->actions.empty());
    EXPECT_EQ(Act::Parse(""), nullptr);
    EXPECT_TRUE(log.Lines().empty());

    // The empty piece before the separator takes position 0, so the first action is numbered 1.
    const auto completion = ActionSequence::Parse("===<COMPLETE>", Response::OK, 4);
    EXPECT_EQ(completion->actions.at(0)->id, "s4a1");
}

TEST_F(ActionLanguageTest, EveryKeywordIsItsOwnName)
{
    // Pins the number of types and the value of SAY, so that an inserted or reordered type is
    // noticed.
    ASSERT_EQ(Act::TypeCount, 55);
    EXPECT_EQ(int(Type::SAY), 25);
    EXPECT_EQ(Act::TypeName(Type::WAIT_FOR_EVENT), "WAIT_FOR_EVENT");
    // Starts at 1 because UNKNOWN is not accepted as a keyword and would be spoken as a line.
    for (int t = 1; t < Act::TypeCount; ++t) {
        const std::string keyword(Act::TypeName(Type(t)));
        SCOPED_TRACE(keyword);
        // The parameters are chosen to satisfy the checks of all keywords at once: CLICK_CITY is
        // an event that does happen, and b and c fill further required places. Parsing a single
        // action also avoids the ENDIF check, which looks at a whole cell.
        const auto act = Act::Parse("<" + keyword + ":CLICK_CITY,b,c>");
        ASSERT_NE(act, nullptr);
        EXPECT_EQ(int(act->type), t);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(ActionLanguageTest, LinesOfAMissionWithoutCharacterHaveNoSpeaker)
{
    // Covers the three places where the character's name is filled in: a plain line, the item
    // alias and an unknown keyword. Each leaves an empty string there instead of failing.
    mission.npcInfo = nullptr;
    const auto sequence = ActionSequence::Parse("Hello===<CONSUME_ITEM_FROM_Q:Map>===<JUMP>", Response::OK, 1);
    ASSERT_EQ(sequence->actions.size(), 3u);
    EXPECT_EQ(sequence->actions[0]->listParams, (std::vector<std::string>{"", "Hello", ""}));
    EXPECT_EQ(sequence->actions[1]->listParams, (std::vector<std::string>{"Map", "", ""}));
    EXPECT_EQ(sequence->actions[2]->listParams, (std::vector<std::string>{"", "JUMP", ""}));
}

TEST_F(ActionLanguageTest, ShownTextsComeFromTheTranslationTable)
{
    // A key is the mission id followed by the action id, with _1, _2 and so on for a question's
    // answers. The columns of a row are languages, and index 1 picks the second.
    auto& table = game::MissionController::translation;
    table["M3.0s2a0"] = {"Line", "Zeile"};
    table["M3.0s2a1"] = {"Where?", "Wo?"};
    table["M3.0s2a1_1"] = {"Rome", "Rom"};
    table["M3.0s2a1_2"] = {"Oslo"};
    table["M3.0s2a2"] = {"Tap", "Tippen"};
    game::MissionController::current_language_idx = 1;
    // The texts here differ from those in the table, so the result shows which source was used.
    // The 2 passed to Parse has to match the s2 in the keys.
    const auto sequence = ActionSequence::Parse(
        "<SAY:Ann,line>===<ASK_QUESTION:q,a1,a2>===<SHOW_ARROW_L:tap,TAP_CITY,Oslo>===<SAY_WITHOUT_OK:Ann,x>",
        Response::OK, 2);
    ASSERT_EQ(sequence->actions.size(), 4u);
    const Act& say = *sequence->actions[0];
    const Act& question = *sequence->actions[1];
    const Act& arrow = *sequence->actions[2];
    // The speaker is returned as written; of a SAY, the spoken text is what gets looked up.
    EXPECT_EQ(sequence->GetActionParam(say, 0), "Ann");
    EXPECT_EQ(sequence->GetActionParam(say, 1), "Zeile");
    EXPECT_EQ(sequence->GetActionParam(question, 0), "Wo?");
    EXPECT_EQ(sequence->GetActionParam(question, 1), "Rom");
    EXPECT_EQ(sequence->GetActionParam(question, 2), "Oslo"); // a shorter row gives its first text
    EXPECT_EQ(sequence->GetActionParam(arrow, 0), "Tippen");
    // Of an arrow, the text alone is translated. Its directive and target are names for the
    // program and come back unchanged.
    EXPECT_EQ(sequence->GetActionParam(arrow, 1), "TAP_CITY");
    EXPECT_EQ(sequence->GetActionParam(arrow, 2), "Oslo");
    // An index past the last parameter gives an empty string.
    EXPECT_EQ(sequence->GetActionParam(arrow, 3), "");
    EXPECT_EQ(ActionSequence::GetNumActionParams(question), 3u);
    // Placed before the failing lookup below, to show that untranslated parameters do not report a
    // missing key.
    EXPECT_TRUE(log.Lines().empty());

    // Without a row the text is empty and an error names the key; the "x" from the cell is not
    // used in its place.
    EXPECT_EQ(sequence->GetActionParam(*sequence->actions[3], 1), "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error: data/mission_translation has no entry for key = 'M3.0s2a3'"));

    // A mission of this type bypasses the table, so the same actions now return the texts of their
    // cell.
    mission.type = game::Mission::Type::TAXI_GENERATED;
    EXPECT_EQ(sequence->GetActionParam(say, 1), "line");
    EXPECT_EQ(sequence->GetActionParam(question, 2), "a2");
}

TEST_F(ActionLanguageTest, SequenceQueries)
{
    // The empty pieces around the separators do not count, so ACCEPT is still the sole action.
    const auto accept = ActionSequence::Parse("=== <ACCEPT> ===", Response::OK, 0);
    EXPECT_TRUE(accept->IsAcceptOnly());
    EXPECT_FALSE(accept->IsExecuting());
    EXPECT_EQ(accept->FindAction(Type::SPAWN_TASKS), nullptr);

    const auto script = ActionSequence::Parse(
        "<SAY:Ann,two  words>===three words here===<SAY_WITHOUT_OK:Ann,x>===<SPAWN_TASKS>===<ACCEPT>===<SPAWN_TASKS>",
        Response::OK, 0);
    // An ACCEPT among other actions is not enough.
    EXPECT_FALSE(script->IsAcceptOnly());
    // Text is split at every single blank: "two  words" gives 3 pieces, "three words here" 3 and
    // "x" 1, so 7. Lines without OK count too; speakers and commands do not.
    EXPECT_EQ(script->CountWords(), 7u); // the double blank makes an empty piece
    // SPAWN_TASKS occurs twice, and the earlier one, at index 3, is returned.
    EXPECT_EQ(script->FindAction(Type::SPAWN_TASKS), script->actions[3].get());
}
