#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// One action of a mission script: a command with its text parameters, or a line of dialogue.
class Act {
public:
    enum class Type : int32_t {
        UNKNOWN = 0,
        ACCEPT,
        ADD_TO_INVENTORY,
        ASK_QUESTION,
        BEGIN_SUBTASKS,
        COMPLETE,
        EQUIP_ITEM_FROM_Q,
        CREATE_CONNECTION,
        GIFT,
        GIVE_ITEM_FROM_Q_TO,
        HIDE_CONNECTIONS,
        HIDE_LETTERBOX,
        HIDE_BUY_BUTTON,
        HIDE_QUESTIONS,
        IF_FALSE,
        IF_TRUE,
        ENDIF,
        FAIL,
        MOVE_CAMERA,
        PLAY_ANIM_ALL,
        PLAY_SOUND,
        PLAY_CHARACTER_ANIM,
        PLAY_CHARACTER_ANIM_NOWAIT,
        REMOVE_CHARACTER,
        PARTY,
        SAY,
        SAY_WITHOUT_OK,
        SHAKE_TRUNK,
        SHOW_CONNECTION,
        SHOW_CONNECTIONS,
        SHOW_LETTERBOX,
        SHOW_ARROW,
        SHOW_ARROW_L,
        SHOW_ARROW_R,
        SHOW_QUESTIONS,
        SHOW_GAMESTATE_MONEY,
        SHOW_GAMESTATE_COOLDOWN,
        SHOW_GAMESTATE_LEVEL,
        SHOW_GAMESTATE_TICKET,
        SLEEP,
        SPAWN_ITEM,
        SPAWN_WONDER,
        SPAWN_MISSION,
        SPAWN_QUESTION,
        SPAWN_TASKS,
        START_CLOUDS,
        START_EFFECT,
        START_MISSION,
        START_TUTORIAL,
        STOP_TUTORIAL1,
        STOP_TUTORIAL2,
        TAXI_APPROACH,
        TURN_CHARACTER_TOWARD,
        WAIT,
        WAIT_FOR_EVENT
    };

    Type type = Type::UNKNOWN;
    std::vector<std::string> listParams;
};

} // namespace game
