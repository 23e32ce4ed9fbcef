/*
 * Turns the text of one sheet cell into a linked list of actions and answers questions about that
 * list. Parse splits the text, has Act::Parse build each action and passes it to Append, which
 * settles the responses of SAY lines and links neighbours; CheckConditions then reports unclosed
 * IFs. Running is left to ActionController, which is shared by all sequences, so Execute stops the
 * current script before it starts its own. GetActionParam and TranslationKeys both rely on
 * TranslationKey, so the texts shown and the keys listed follow one rule.
 */
#include "missions/ActionSequence.h"

#include "missions/ActionController.h"

#include "core/Utils.h"
#include "missions/Mission.h"
#include "missions/MissionController.h"

#include <algorithm>

namespace game {

namespace {

// Yields at least one piece and keeps the empty ones between neighbouring separators, so an index
// is a position in the cell. The views point into the cell's text and must not outlive it.
std::vector<std::string_view> SplitPieces(std::string_view cell)
{
    std::vector<std::string_view> pieces;
    const std::string_view separator = ActionSequence::stringSeparators;
    size_t from = 0;
    for (size_t at = cell.find(separator); at != std::string_view::npos; at = cell.find(separator, from)) {
        pieces.push_back(cell.substr(from, at - from));
        from = at + separator.size();
    }
    pieces.push_back(cell.substr(from));
    return pieces;
}

std::string_view TrimPiece(std::string_view piece)
{
    // The trim set holds the equals sign too, so the rest of an overlong separator goes as well:
    // "A====B" splits into "A" and "=B", and the second trims to "B".
    const size_t first = piece.find_first_not_of(ActionSequence::actionTrim);
    // A piece of nothing but trim characters has no first position; passing npos on to substr
    // would throw.
    if (first == std::string_view::npos)
        return {};
    return piece.substr(first, piece.find_last_not_of(ActionSequence::actionTrim) - first + 1);
}

bool IsSpoken(Act::Type type) { return type == Act::Type::SAY || type == Act::Type::SAY_WITHOUT_OK; }

bool IsArrow(Act::Type type)
{
    return type == Act::Type::SHOW_ARROW || type == Act::Type::SHOW_ARROW_L || type == Act::Type::SHOW_ARROW_R;
}

std::string MissionTitle(const Mission* mission) { return mission ? mission->title : std::string(); }

} // namespace

ActionSequence::ActionSequence(Mission* mission) : mission(mission) {}

ActionSequence::~ActionSequence()
{
    if (ActionController::currentActionSequence == this)
        ActionController::StopExecuting();
}

std::unique_ptr<ActionSequence> ActionSequence::Parse(std::string_view cellText, Act::Response response, int seqIdx)
{
    if (cellText.empty())
        return nullptr;
    auto sequence = std::make_unique<ActionSequence>(Act::currentMission);
    const std::vector<std::string_view> pieces = SplitPieces(cellText);
    for (size_t number = 0; number < pieces.size(); ++number) {
        auto action = Act::Parse(TrimPiece(pieces[number]));
        if (!action)
            continue;
        // The number counts every piece, also those that gave no action, so ids can have gaps:
        // with seqIdx 2 and an unparsed middle piece they are s2a0 and s2a2. Translation keys are
        // built from these ids.
        action->id = "s" + std::to_string(seqIdx) + "a" + std::to_string(number);
        sequence->Append(std::move(action), response);
    }
    sequence->CheckConditions(cellText);
    return sequence;
}

void ActionSequence::Append(std::unique_ptr<Act> action, Act::Response response)
{
    if (action->type == Act::Type::SAY) {
        // Searches from the back, so it finds the latest action of the type; the new action is not
        // in the list yet.
        const auto earlier = [this](Act::Type type) {
            return std::find_if(actions.rbegin(), actions.rend(), [type](const auto& a) { return a->type == type; });
        };
        action->response = response;
        // After a question, a SAY line takes OK whatever the cell's default is. Otherwise each new
        // line demotes the one before it: three lines under YES_CANCEL end as OK_CANCEL,
        // OK_CANCEL, YES_CANCEL.
        if (earlier(Act::Type::ASK_QUESTION) != actions.rend()) {
            action->response = Act::Response::OK;
        } else if (response == Act::Response::YES_CANCEL) {
            // Only the offer's last line asks yes or cancel.
            if (const auto previous = earlier(Act::Type::SAY); previous != actions.rend())
                (*previous)->response = Act::Response::OK_CANCEL;
        }
    }
    // The link is set before the move, which would leave action null. It stays valid when the
    // vector grows, because only the owning pointers move.
    if (!actions.empty())
        actions.back()->nextAction = action.get();
    actions.push_back(std::move(action));
}

// Only logs; the sequence is kept as it is. One ENDIF satisfies every IF before it.
void ActionSequence::CheckConditions(std::string_view cellText) const
{
    // The runner's skip looks for the first ENDIF after an IF: without one it would run past the list.
    for (auto a = actions.begin(); a != actions.end(); ++a) {
        const Act::Type type = (*a)->type;
        if (type != Act::Type::IF_TRUE && type != Act::Type::IF_FALSE)
            continue;
        const bool closed =
            std::any_of(a + 1, actions.end(), [](const auto& next) { return next->type == Act::Type::ENDIF; });
        if (!closed)
            Utils::LogError("Error in mission \"" + MissionTitle(mission) + "\". Cell \"" + std::string(cellText) +
                "\": " + std::string(Act::TypeName(type)) + " without an ENDIF after it");
    }
}

void ActionSequence::Execute(bool skippable)
{
    ActionController::StopExecuting();
    ActionController::ExecuteActionSequence(*this);
    canBeSkipped = skippable;
}

void ActionSequence::StopExecuting()
{
    // The runner is shared, so a sequence that is not running must not stop the script of another.
    if (!isExecuting)
        return;
    ActionController::StopExecuting();
    isExecuting = false;
}

bool ActionSequence::IsAcceptOnly() const
{
    return actions.size() == 1 && actions.front()->type == Act::Type::ACCEPT;
}

Act* ActionSequence::FindAction(Act::Type type) const
{
    const auto found = std::find_if(actions.begin(), actions.end(), [type](const auto& a) { return a->type == type; });
    return found == actions.end() ? nullptr : found->get();
}

// The key is the mission id followed by the action id: mission "m7" and action "s0a2" give
// "m7s0a2" for a question and "m7s0a2_1" for its parameter 1. Without a mission, or with a
// generated one, there are no keys and texts appear as written.
std::string ActionSequence::TranslationKey(const Act& action, size_t idx) const
{
    if (!mission || mission->IsGenerated())
        return {};
    const std::string key = mission->id + action.id;
    if (action.type == Act::Type::ASK_QUESTION)
        return idx == 0 ? key : key + "_" + std::to_string(idx);
    if ((IsSpoken(action.type) && idx == 1) || (IsArrow(action.type) && idx == 0))
        return key;
    return {};
}

std::string ActionSequence::GetActionParam(const Act& action, size_t idx) const
{
    if (idx >= action.listParams.size())
        return {};
    const std::string key = TranslationKey(action, idx);
    return key.empty() ? action.listParams[idx] : MissionController::GetTranslation(key);
}

std::vector<std::string> ActionSequence::TranslationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& action : actions)
        for (size_t idx = 0; idx < action->listParams.size(); ++idx)
            if (std::string key = TranslationKey(*action, idx); !key.empty())
                keys.push_back(std::move(key));
    return keys;
}

size_t ActionSequence::CountWords() const
{
    // Counts the written text in parameter 1, not its translation.
    size_t words = 0;
    for (const auto& action : actions)
        if (IsSpoken(action->type))
            words += Utils::Split(action->listParams[1], ' ').size();
    return words;
}

} // namespace game
