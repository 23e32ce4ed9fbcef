#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Mission;

// One action of a mission script: a command with text parameters or a line of dialogue. Owned by its
// ActionSequence.
class Act {
public:
    enum class Type : int32_t {
        UNKNOWN, ACCEPT, ADD_TO_INVENTORY, ASK_QUESTION, BEGIN_SUBTASKS, COMPLETE, EQUIP_ITEM_FROM_Q,
        CREATE_CONNECTION, GIFT, GIVE_ITEM_FROM_Q_TO, HIDE_CONNECTIONS, HIDE_LETTERBOX, HIDE_BUY_BUTTON,
        HIDE_QUESTIONS, IF_FALSE, IF_TRUE, ENDIF, FAIL, MOVE_CAMERA, PLAY_ANIM_ALL, PLAY_SOUND,
        PLAY_CHARACTER_ANIM, PLAY_CHARACTER_ANIM_NOWAIT, REMOVE_CHARACTER, PARTY, SAY, SAY_WITHOUT_OK,
        SHAKE_TRUNK, SHOW_CONNECTION, SHOW_CONNECTIONS, SHOW_LETTERBOX, SHOW_ARROW, SHOW_ARROW_L, SHOW_ARROW_R,
        SHOW_QUESTIONS, SHOW_GAMESTATE_MONEY, SHOW_GAMESTATE_COOLDOWN, SHOW_GAMESTATE_LEVEL,
        SHOW_GAMESTATE_TICKET, SLEEP, SPAWN_ITEM, SPAWN_WONDER, SPAWN_MISSION, SPAWN_QUESTION, SPAWN_TASKS,
        START_CLOUDS, START_EFFECT, START_MISSION, START_TUTORIAL, STOP_TUTORIAL1, STOP_TUTORIAL2,
        TAXI_APPROACH, TURN_CHARACTER_TOWARD, WAIT, WAIT_FOR_EVENT,
    };
    static constexpr int TypeCount = int(Type::WAIT_FOR_EVENT) + 1;

    // How a dialogue line waits for the player.
    enum class Response : int32_t { NONE, YES_CANCEL, OK_CANCEL, OK };

    // The question page has four answer slots.
    static constexpr size_t MaxAnswers = 4;

    Type type = Type::UNKNOWN;
    // Trimmed, in written order; at least three entries after parsing.
    std::vector<std::string> listParams;
    // "s<sequence>a<piece>": the stem of the action's translation keys.
    std::string id;
    // The next action of the same cell; null for the last.
    Act* nextAction = nullptr;
    Response response = Response::NONE;

    // The mission whose cells are being parsed: the caller sets it before every parse. Its title goes
    // into messages, its character is the default speaker.
    static inline Mission* currentMission = nullptr;
    static constexpr std::string_view actionBrackets = "<>\n";
    static constexpr char actionParamSplit = ',';

    // One action from one trimmed piece of a cell; null for "".
    static std::unique_ptr<Act> Parse(std::string_view actionString);
    // listParams from the parameter text, padded to three.
    void ParseParams(std::string_view paramsString);
    // The fields of line split at delimiter outside textQualifier pairs, qualifiers dropped, each
    // trimmed; "" gives one empty field.
    static std::vector<std::string> ParseText(std::string_view line, char delimiter, char textQualifier);
    // Logs check message s for the piece when b is false.
    static void Assert(bool b, std::string_view actionString, std::string_view s);

    // The keyword a type is written as ("UNKNOWN" for comments).
    static std::string_view TypeName(Type type);

    static void Reset();

private:
    void ParseCommand(std::string_view actionString);
    void CheckParams(std::string_view actionString);
    void JoinLine();
    void PadParams();
};

} // namespace game
