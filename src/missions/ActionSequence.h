#pragma once

#include "missions/Act.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Mission;

// The script of one sheet cell: its actions in cell order. Owned by its mission.
class ActionSequence {
public:
    static constexpr std::string_view stringSeparators = "===";
    static constexpr std::string_view actionTrim = "=\n ";

    explicit ActionSequence(Mission* mission);
    // A script replaced while it runs (the taxi quests rebuild theirs) stops the runner first.
    ~ActionSequence();
    ActionSequence(const ActionSequence&) = delete;
    ActionSequence& operator=(const ActionSequence&) = delete;

    // The sequence of one cell, null for an empty cell. response is the default of the cell's SAY lines;
    // seqIdx goes into every action id. Act::currentMission is the owner.
    static std::unique_ptr<ActionSequence> Parse(std::string_view cellText, Act::Response response, int seqIdx);

    // Stops whatever script runs and runs this one; skippable lets the player dismiss its offer and its
    // lines that do not wait.
    void Execute(bool skippable);
    // Stops the runner when this sequence is the one it runs.
    void StopExecuting();
    bool IsExecuting() const { return isExecuting; }
    Mission* GetMission() const { return mission; }
    // Exactly one action, an ACCEPT.
    bool IsAcceptOnly() const;
    // The first action of the type; null when there is none.
    Act* FindAction(Act::Type type) const;
    // The text shown for parameter idx: the translation of a line, question, answer or hint, every other
    // parameter as written; "" past the parameters.
    std::string GetActionParam(const Act& action, size_t idx) const;
    static size_t GetNumActionParams(const Act& action) { return action.listParams.size(); }
    // The translation keys of every text the sequence shows.
    std::vector<std::string> TranslationKeys() const;
    // The pieces at single spaces of every spoken line.
    size_t CountWords() const;

    Mission* mission = nullptr;
    std::vector<std::unique_ptr<Act>> actions;
    bool isExecuting = false;
    bool canBeSkipped = false;

private:
    void Append(std::unique_ptr<Act> action, Act::Response response);
    void CheckConditions(std::string_view cellText) const;
    // The translation key of parameter idx; "" for a parameter shown as written.
    std::string TranslationKey(const Act& action, size_t idx) const;
};

} // namespace game
