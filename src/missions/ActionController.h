#pragma once

#include "missions/Act.h"

#include "core/Page_Popup.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <optional>
#include <string_view>

namespace game {

class ActionSequence;
class CutScene_SpawnItems;
class GeoPos;
class Mission;

// Runs the mission scripts one at a time: every action is a sequence of its own on the one runner,
// awaited before the next one starts, so stopping the runner stops them all.
class ActionController : public engine::Component {
public:
    static inline ActionController* instance = nullptr;
    // Pops a mission's items up for SPAWN_TASKS.
    engine::Handle<CutScene_SpawnItems> cutsceneSpawnItems;

    static inline ActionSequence* currentActionSequence = nullptr;
    static inline Act* currentAction = nullptr;
    // The last action that ran to its end; cleared when a sequence begins its first action.
    static inline Act* lastAction = nullptr;
    // The last mission question was answered right; read by IF_TRUE and IF_FALSE.
    static inline bool isConditionTrue = false;

    // Stops the running sequence, if any, and starts this one.
    static void ExecuteActionSequence(ActionSequence& actions);
    // Stops everything the runner runs; the actions keep their marks and the menu its state.
    static void StopExecuting();
    static bool IsExecuting();
    // The event a directive names; NONE, with a warning, for any other text.
    static Page_Popup::GameEvent ParseArrowType(std::string_view text);
    // The world position of a city, "Player", "Camera" or a character; the origin, with a warning, for
    // anything else.
    static engine::Vec3 FindPositionFromParam(const Act& action, std::string_view param);

    // The run of one action: at least one frame, longer for the keywords that wait.
    engine::Sequence ExecuteAction(Mission* mission, Act& action);

    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnCreate() override;
    void OnRemoved() override;

private:
    engine::Sequence RunSequence(ActionSequence& actions);
    // The index of the action to run at i, past a condition; none when the run ends there.
    static std::optional<size_t> ResolveCondition(const ActionSequence& actions, size_t i);
    static void Finish(ActionSequence& actions);

    // The step of a keyword that takes time; an empty sequence for one that is done at once.
    static engine::Sequence Step(Mission* mission, const Act& action);
    static engine::Sequence Say(Mission* mission, const Act& action);
    static engine::Sequence AskQuestion(Mission* mission, const Act& action);
    static void EndQuestion(Mission* mission);
    static engine::Sequence WaitForEvent(const Act& action);
    static void ShowArrow(Mission* mission, const Act& action);
    static std::optional<engine::Vec3> ArrowPoint(const Act& action, Page_Popup::GameEvent event);
    // Starts the camera's flight to target when it looks elsewhere; the flight time, 0 without one.
    static float FlyCameraTowards(const GeoPos& target);
};

} // namespace game
