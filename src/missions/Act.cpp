/*
 * Turns one written piece of a mission script into an Act. Parse takes text that opens with '<' as
 * a command and other text as a line of dialogue. ParseCommand cuts a command into keyword and
 * parameters, fills listParams, then settles the type and runs the checks for it. Failed checks
 * are logged and parsing goes on, so a malformed command still yields an Act. Messages and default
 * speakers come from the shared currentMission, which is read while parsing.
 */
#include "missions/Act.h"

#include "characters/NPCInfo.h"
#include "core/Utils.h"
#include "engine/base/Log.h"
#include "missions/Mission.h"

#include <algorithm>
#include <array>
#include <optional>

namespace game {

namespace {

// Indexed by the numeric value of Act::Type, so the order here must follow the enum exactly. A
// name put in the wrong place would silently map its keyword to another command.
constexpr std::array<std::string_view, Act::TypeCount> TypeNames = {
    "UNKNOWN", "ACCEPT", "ADD_TO_INVENTORY", "ASK_QUESTION", "BEGIN_SUBTASKS", "COMPLETE", "EQUIP_ITEM_FROM_Q",
    "CREATE_CONNECTION", "GIFT", "GIVE_ITEM_FROM_Q_TO", "HIDE_CONNECTIONS", "HIDE_LETTERBOX", "HIDE_BUY_BUTTON",
    "HIDE_QUESTIONS", "IF_FALSE", "IF_TRUE", "ENDIF", "FAIL", "MOVE_CAMERA", "PLAY_ANIM_ALL", "PLAY_SOUND",
    "PLAY_CHARACTER_ANIM", "PLAY_CHARACTER_ANIM_NOWAIT", "REMOVE_CHARACTER", "PARTY", "SAY", "SAY_WITHOUT_OK",
    "SHAKE_TRUNK", "SHOW_CONNECTION", "SHOW_CONNECTIONS", "SHOW_LETTERBOX", "SHOW_ARROW", "SHOW_ARROW_L",
    "SHOW_ARROW_R", "SHOW_QUESTIONS", "SHOW_GAMESTATE_MONEY", "SHOW_GAMESTATE_COOLDOWN", "SHOW_GAMESTATE_LEVEL",
    "SHOW_GAMESTATE_TICKET", "SLEEP", "SPAWN_ITEM", "SPAWN_WONDER", "SPAWN_MISSION", "SPAWN_QUESTION",
    "SPAWN_TASKS", "START_CLOUDS", "START_EFFECT", "START_MISSION", "START_TUTORIAL", "STOP_TUTORIAL1",
    "STOP_TUTORIAL2", "TAXI_APPROACH", "TURN_CHARACTER_TOWARD", "WAIT", "WAIT_FOR_EVENT",
};

// Not in TypeNames, because it has no type of its own: ParseCommand turns it into
// GIVE_ITEM_FROM_Q_TO with the mission's character as the receiver.
constexpr std::string_view ConsumeAlias = "CONSUME_ITEM_FROM_Q";

// The required parameters of a keyword (p0, or p0 and p1) and the message when one is empty.
struct Check {
    Act::Type type;
    size_t required;
    std::string_view message;
};

// A type without a row has no required parameters. The required count must not exceed three, since
// CheckParams indexes listParams unchecked and padding guarantees just three entries.
constexpr std::array Checks = {
    Check{Act::Type::ADD_TO_INVENTORY, 1, "Missing item or npc name"},
    Check{Act::Type::ASK_QUESTION, 1, "Missing npc name"},
    Check{Act::Type::EQUIP_ITEM_FROM_Q, 1, "Missing item name"},
    Check{Act::Type::CREATE_CONNECTION, 2, "Missing city names"},
    Check{Act::Type::GIVE_ITEM_FROM_Q_TO, 2, "Missing item or character name"},
    Check{Act::Type::MOVE_CAMERA, 1, "Missing city name"},
    Check{Act::Type::PLAY_ANIM_ALL, 1, "Missing animation name"},
    Check{Act::Type::PLAY_SOUND, 1, "Missing sound name"},
    Check{Act::Type::PLAY_CHARACTER_ANIM, 2, "Missing character name or animation"},
    Check{Act::Type::PLAY_CHARACTER_ANIM_NOWAIT, 2, "Missing character name or animation"},
    Check{Act::Type::REMOVE_CHARACTER, 1, "Missing character name"},
    Check{Act::Type::PARTY, 1, "Missing character name(s)"},
    Check{Act::Type::SHOW_CONNECTION, 2, "Missing city names"},
    Check{Act::Type::SHOW_ARROW, 2, "Missing arrow directive"},
    Check{Act::Type::SHOW_ARROW_L, 2, "Missing arrow directive"},
    Check{Act::Type::SHOW_ARROW_R, 2, "Missing arrow directive"},
    Check{Act::Type::SPAWN_ITEM, 1, "Missing item name"},
    Check{Act::Type::SPAWN_WONDER, 1, "Missing wonder name"},
    Check{Act::Type::SPAWN_MISSION, 1, "Missing mission title"},
    Check{Act::Type::SPAWN_QUESTION, 1, "Missing sheet name"},
    Check{Act::Type::START_MISSION, 1, "Missing mission title"},
    Check{Act::Type::TURN_CHARACTER_TOWARD, 2, "Missing character or city name"},
    Check{Act::Type::WAIT, 1, "Missing wait time"},
    Check{Act::Type::WAIT_FOR_EVENT, 1, "Missing wait directive"},
};

// The directives a wait can see happen; any other would hold the script until something stops it.
constexpr std::array<std::string_view, 4> WaitableEvents = {"CLICK_CITY", "TAP_CITY", "CLICK_QUESTION", "ANSWER_QUESTION"};

std::optional<Act::Type> FindKeyword(std::string_view keyword)
{
    // UNKNOWN is no keyword: it is what comments become.
    const auto found = std::find(TypeNames.begin() + 1, TypeNames.end(), keyword);
    if (found == TypeNames.end())
        return std::nullopt;
    // The position in the table is the enum value: "ACCEPT" is found at offset 1 and becomes
    // Type(1).
    return Act::Type(found - TypeNames.begin());
}

// Strips the given characters from both ends and leaves those inside alone: "<WAIT: 2>\n" becomes
// "WAIT: 2".
std::string_view TrimChars(std::string_view text, std::string_view chars)
{
    const size_t first = text.find_first_not_of(chars);
    // Text made up of nothing but these characters; substr would throw on npos as its start.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

std::string MissionTitle() { return Act::currentMission ? Act::currentMission->title : std::string(); }

std::string MissionCharacterName()
{
    const Mission* mission = Act::currentMission;
    return mission && mission->npcInfo ? mission->npcInfo->name : std::string();
}

} // namespace

std::unique_ptr<Act> Act::Parse(std::string_view actionString)
{
    // Must come before front(), which is undefined on an empty view.
    if (actionString.empty())
        return nullptr;
    auto act = std::make_unique<Act>();
    if (actionString.front() == '<') {
        act->ParseCommand(actionString);
    } else {
        act->type = Type::SAY;
        // The text is stored whole and not split, so commas in dialogue need no quotes. The empty
        // third entry keeps the three-entry minimum.
        act->listParams = {MissionCharacterName(), std::string(Utils::Trim(actionString)), ""};
    }
    return act;
}

void Act::ParseCommand(std::string_view actionString)
{
    const std::string_view inner = TrimChars(actionString, actionBrackets);
    const size_t colon = inner.find(':');
    // Without a colon the count is npos and the whole text is the keyword.
    const std::string_view keyword = Utils::Trim(inner.substr(0, colon));
    std::string_view params;
    // Parameters run from the first colon to the second or to the end: "WAIT: 2: x" gives "2".
    // With no second colon the count is oversized and substr clamps it.
    if (colon != std::string_view::npos)
        params = Utils::Trim(inner.substr(colon + 1, inner.find(':', colon + 1) - colon - 1));
    Assert(keyword.find(',') == std::string_view::npos, actionString, "Unexpected comma");

    // Done before the keyword is known, because the branches below index listParams and rely on
    // its padding.
    ParseParams(params);
    if (keyword == ConsumeAlias) {
        type = Type::GIVE_ITEM_FROM_Q_TO;
        Assert(!listParams[0].empty(), actionString, "Missing item name");
        // Replaces whatever was written as the second parameter.
        listParams[1] = MissionCharacterName();
        return;
    }
    if (const auto known = FindKeyword(keyword)) {
        type = *known;
        // type has to be set first, as CheckParams picks its row by it.
        CheckParams(actionString);
        if (type == Type::SAY || type == Type::SAY_WITHOUT_OK)
            JoinLine();
        return;
    }
    // Case-sensitive, and matches anywhere in the keyword. Tested after the real keywords, so it
    // can't hide one.
    if (keyword.find("Comment") != std::string_view::npos) {
        type = Type::UNKNOWN;
        return;
    }
    engine::Log::Error("Unknown action '" + std::string(actionString) + "' in mission '" + MissionTitle() +
        "'. Using as SAY command.");
    // The mission's character speaks the text without its brackets, in place of the parameters
    // split above.
    type = Type::SAY;
    listParams = {MissionCharacterName(), std::string(inner), ""};
}

void Act::CheckParams(std::string_view actionString)
{
    const auto check = std::find_if(Checks.begin(), Checks.end(), [this](const Check& c) { return c.type == type; });
    if (check != Checks.end())
        for (size_t i = 0; i < check->required; ++i)
            Assert(!listParams[i].empty(), actionString, check->message);

    // Entry 0 is the character and the answers follow, so five entries are the limit: "Bob, a, b,
    // c, d, e" makes six and loses e.
    if (type == Type::ASK_QUESTION && listParams.size() > MaxAnswers + 1) {
        Assert(false, actionString, "More than four answers; the rest are dropped");
        listParams.resize(MaxAnswers + 1);
    }
    // An empty directive was already reported by the table check above.
    if (type == Type::WAIT_FOR_EVENT && !listParams[0].empty()) {
        const bool waitable =
            std::find(WaitableEvents.begin(), WaitableEvents.end(), listParams[0]) != WaitableEvents.end();
        Assert(waitable, actionString, "Event '" + listParams[0] + "' never happens; the wait ends at once");
    }
}

// Puts a spoken line back together after the split at commas: "Bob, Hello, my friend" becomes
// "Bob" and "Hello, my friend". Since the fields were trimmed, "a,b" comes back as "a, b".
void Act::JoinLine()
{
    if (listParams.size() <= 2 || listParams[2].empty())
        return;
    std::string line = listParams[1];
    for (size_t i = 2; i < listParams.size(); ++i)
        line += ", " + listParams[i];
    // Keeps the speaker alone; the joined line becomes entry 1 and padding restores entry 2.
    listParams.resize(1);
    listParams.push_back(std::move(line));
    PadParams();
}

void Act::ParseParams(std::string_view paramsString)
{
    listParams = ParseText(paramsString, actionParamSplit, '"');
    PadParams();
}

// Grows the list and never cuts it, so longer lists such as a question's answers stay whole.
void Act::PadParams()
{
    if (listParams.size() < 3)
        listParams.resize(3);
}

std::vector<std::string> Act::ParseText(std::string_view line, char delimiter, char textQualifier)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (const char c : line) {
        // A qualifier toggles quoting wherever it stands, and an unclosed one keeps later
        // delimiters as text. Quoted "Hi, there" stays one field.
        if (c == textQualifier) {
            quoted = !quoted;
        } else if (c == delimiter && !quoted) {
            fields.emplace_back(Utils::Trim(field));
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no delimiter after it, so n splitting delimiters give n + 1 fields and a
    // trailing one gives an empty field.
    fields.emplace_back(Utils::Trim(field));
    return fields;
}

// Unlike the standard assert it doesn't stop the program; the caller carries on after the message.
void Act::Assert(bool b, std::string_view actionString, std::string_view s)
{
    if (!b)
        Utils::LogError("Error in mission \"" + MissionTitle() + "\". Action String \"" + std::string(actionString) +
            "\": " + std::string(s));
}

std::string_view Act::TypeName(Type type)
{
    // A negative value wraps to a huge index, so this one comparison covers both ends of the
    // range.
    const auto index = size_t(type);
    return index < TypeNames.size() ? TypeNames[index] : TypeNames[0];
}

void Act::Reset() { currentMission = nullptr; }

} // namespace game
