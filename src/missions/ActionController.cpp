/*
 * Drives a mission script from ExecuteActionSequence onwards: RunSequence walks the action list,
 * ResolveCondition moves the index past conditions, ExecuteAction plays the action found and
 * Finish clears up at the end. Step either does an action's work at once and hands back an empty
 * sequence, or returns a sequence for ExecuteAction to await; keywords without a case of their own
 * go to ActionCommands. Progress lives in static members, so there is one running script for the
 * whole program. Scripts and actions are held by reference across frames and must stay alive until
 * the run ends or StopExecuting cuts it off.
 */
#include "missions/ActionController.h"

#include "missions/ActionCommands.h"
#include "missions/ActionSequence.h"
#include "missions/CutScene_SpawnItems.h"
#include "missions/Mission.h"
#include "missions/MissionPageHooks.h"

#include "quiz/QuestionController.h"
#include "quiz/QuestionSpot.h"

#include "characters/CharacterController.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/CameraController.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/GeoPos.h"

#include "core/Hook.h"
#include "core/Menu.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game {

namespace {

using TextType = MissionPageHooks::TextType;

// Farther than this from the camera's point, a speaker is flown to first.
constexpr float FlightDistance = 0.5f;
// The hint bubble's tip sits this far right of its pivot.
constexpr float ArrowTipOffset = 67;

bool IsCondition(Act::Type type) { return type == Act::Type::IF_TRUE || type == Act::Type::IF_FALSE; }

// A parameter as shown: lines, questions and hints through the translation table.
std::string Shown(Mission* mission, const Act& action, size_t idx)
{
    // The temporary sequence only lends its mission to the parameter lookup; it is never run.
    return ActionSequence(mission).GetActionParam(action, idx);
}

bool Skippable()
{
    return ActionController::currentActionSequence && ActionController::currentActionSequence->canBeSkipped;
}

// With SAY, SAY, WAIT the first line gets WAIT_FOR_OK_DONT_CLOSE and the second WAIT_FOR_OK. A
// following SAY_WITHOUT_OK does not count as another line.
TextType OkTextType(const Act& action)
{
    const bool moreLines = action.nextAction && action.nextAction->type == Act::Type::SAY;
    return moreLines ? TextType::WAIT_FOR_OK_DONT_CLOSE : TextType::WAIT_FOR_OK;
}

// How a spoken line is presented, derived from the action's response; both values go straight to
// OpenConversation in Say.
struct Dialogue {
    TextType textType;
    bool dismissable;
};

Dialogue DialogueOf(const Mission* mission, const Act& action)
{
    switch (action.response) {
    case Act::Response::OK_CANCEL: return {OkTextType(action), true};
    case Act::Response::OK: return {OkTextType(action), false};
    case Act::Response::YES_CANCEL:
        // Without a mission this falls to MISSION, the same as for one that is not active.
        return {mission && mission->IsActive() ? TextType::MISSION_INFO : TextType::MISSION, Skippable()};
    case Act::Response::NONE: break;
    }
    return {TextType::DONT_WAIT_FOR_OK, Skippable()};
}

Page_Popup::Mode ArrowSide(Act::Type type)
{
    switch (type) {
    case Act::Type::SHOW_ARROW_L: return Page_Popup::Mode::LEFT;
    case Act::Type::SHOW_ARROW_R: return Page_Popup::Mode::RIGHT;
    default: return Page_Popup::Mode::UNDECIDED;
    }
}

engine::Sequence Pause(float seconds) { co_await engine::wait::Seconds {seconds}; }

engine::Sequence AwaitEvent(Page_Popup::GameEvent event)
{
    // The event is captured by value, so the condition needs nothing from the action while it is
    // polled.
    co_await engine::wait::Until {[event] { return Page_Popup::HasGameEventHappened(event); }};
}

std::string CommandError(const Act& action, const std::string& what)
{
    return "Error in action command " + std::string(Act::TypeName(action.type)) + ": " + what;
}

} // namespace

// The key must stay the same here and in WriteFields, or a saved reference is not found again on
// loading.
void ActionController::ReadFields(engine::FieldReader& fields) { fields.Ref("cutsceneSpawnItems", cutsceneSpawnItems); }

void ActionController::WriteFields(engine::FieldWriter& fields) const { fields.Ref("cutsceneSpawnItems", cutsceneSpawnItems); }

void ActionController::OnCreate() { instance = this; }

void ActionController::OnRemoved()
{
    // A runner that has already been replaced by a newer one must not clear the newer one's state
    // when it goes.
    if (instance == this)
        Reset();
}

void ActionController::Reset()
{
    instance = nullptr;
    currentActionSequence = nullptr;
    currentAction = nullptr;
    lastAction = nullptr;
    isConditionTrue = false;
}

void ActionController::ExecuteActionSequence(ActionSequence& actions)
{
    // The old script is stopped even when the new one then cannot start, so after the warning
    // below nothing is running.
    StopExecuting();
    if (!instance || !instance->Object().ActiveInHierarchy()) {
        engine::Log::Warning("No action runner in the scene: a mission script does not run");
        return;
    }
    instance->StartSequence(instance->RunSequence(actions));
}

void ActionController::StopExecuting()
{
    ActionSequence* running = currentActionSequence;
    if (!running)
        return;
    // This also stops RunSequence itself, so Finish is not reached; the two assignments below do
    // its clearing, and the menu state is left alone.
    if (instance)
        instance->StopAllSequences();
    running->isExecuting = false;
    currentActionSequence = nullptr;
}

bool ActionController::IsExecuting() { return currentActionSequence && currentActionSequence->isExecuting; }

engine::Sequence ActionController::RunSequence(ActionSequence& actions)
{
    // Set before the first wait, so IsExecuting already answers true during the frame that passes
    // before the first action.
    currentActionSequence = &actions;
    actions.isExecuting = true;
    co_await engine::wait::EndOfFrame {};
    lastAction = nullptr;
    // The length is read once: actions appended during the run are not played, and removing some
    // would leave the index running past the end.
    const size_t count = actions.actions.size();
    for (size_t i = 0; i < count; ++i) {
        const std::optional<size_t> at = ResolveCondition(actions, i);
        if (!at)
            break;
        i = *at;
        Act& action = *actions.actions[i];
        const engine::SequenceHandle step = StartSequence(ExecuteAction(actions.mission, action));
        co_await step;
        // One more frame passes after each action, on top of the one ExecuteAction waits before
        // its work.
        co_await engine::wait::EndOfFrame {};
        // FAIL skips the remaining actions but still goes through Finish, unlike a script ended by
        // ACCEPT or a cancelled question.
        if (action.type == Act::Type::FAIL)
            break;
    }
    Finish(actions);
}

// Take IF_TRUE, SAY, ENDIF, WAIT with i = 0. If isConditionTrue is set, the result is 1 and SAY
// runs; otherwise it is 2, the ENDIF, which does nothing, and the loop goes on to WAIT at 3. The
// search takes the first ENDIF it meets, so conditions cannot be nested.
std::optional<size_t> ActionController::ResolveCondition(const ActionSequence& actions, size_t i)
{
    const Act::Type type = actions.actions[i]->type;
    if (!IsCondition(type))
        return i;
    ++i;
    if (isConditionTrue != (type == Act::Type::IF_TRUE)) {
        const auto endif = std::find_if(actions.actions.begin() + std::ptrdiff_t(i), actions.actions.end(),
            [](const auto& a) { return a->type == Act::Type::ENDIF; });
        i = size_t(endif - actions.actions.begin());
    }
    // An IF left open, or last in its cell, has nothing to run: the run ends rather than read past the list.
    if (i >= actions.actions.size())
        return std::nullopt;
    return i;
}

void ActionController::Finish(ActionSequence& actions)
{
    // The runner is marked free before the menu changes. The other way round, a script started by
    // that change would have its own currentActionSequence wiped here.
    actions.isExecuting = false;
    currentActionSequence = nullptr;
    // The arrival checks run again after a script that ended on the travel board.
    if (Menu::IsState(Menu::State::Overview_Travel))
        Menu::SetState(Menu::State::CityArrival);
}

engine::Sequence ActionController::ExecuteAction(Mission* mission, Act& action)
{
    currentAction = &action;
    co_await engine::wait::EndOfFrame {};
    if (action.type == Act::Type::ACCEPT) {
        // The action still ends, so the approach sees the ACCEPT as its last action.
        StopExecuting();
    } else if (engine::Sequence step = Step(mission, action); step.Valid()) {
        // Started on the runner rather than run inline, so that StopAllSequences reaches the step
        // as well.
        const engine::SequenceHandle running = StartSequence(std::move(step));
        co_await running;
        // The answer is evaluated here, once the question's sequence has ended, and before
        // lastAction is updated.
        if (action.type == Act::Type::ASK_QUESTION)
            EndQuestion(mission);
    }
    lastAction = currentAction;
    currentAction = nullptr;
}

// An empty result means that nothing is left to await, either because the work is done or because
// there is none.
engine::Sequence ActionController::Step(Mission* mission, const Act& action)
{
    switch (action.type) {
    case Act::Type::UNKNOWN:
    case Act::Type::ACCEPT:
    case Act::Type::ENDIF:
    case Act::Type::FAIL: return {};
    // RunSequence has normally moved past conditions by now; one arriving here directly follows
    // another condition or was passed to ExecuteAction from elsewhere.
    case Act::Type::IF_TRUE:
    case Act::Type::IF_FALSE: engine::Log::Error("Unhandled IF command."); return {};
    case Act::Type::WAIT: {
        // "1.5" pauses for 1.5 seconds; text that is no number gives 0 and, like a negative value,
        // no pause at all.
        const float seconds = Utils::ParseFloatWithDefault(action.listParams[0], 0);
        return seconds > 0 ? Pause(seconds) : engine::Sequence {};
    }
    case Act::Type::WAIT_FOR_EVENT: return WaitForEvent(action);
    case Act::Type::SAY:
    case Act::Type::SAY_WITHOUT_OK: return Say(mission, action);
    case Act::Type::ASK_QUESTION: return AskQuestion(mission, action);
    case Act::Type::SHOW_ARROW:
    case Act::Type::SHOW_ARROW_L:
    case Act::Type::SHOW_ARROW_R: ShowArrow(mission, action); return {};
    default: return ActionCommands::Handles(action.type) ? ActionCommands::Run(mission, action) : engine::Sequence {};
    }
}

// Not a coroutine itself: the watch starts as soon as Step calls it, before the returned sequence
// first polls, so an event in between is not lost.
engine::Sequence ActionController::WaitForEvent(const Act& action)
{
    const Page_Popup::GameEvent event = ParseArrowType(action.listParams[0]);
    if (event == Page_Popup::GameEvent::NONE || event == Page_Popup::GameEvent::CLICK_TRUNK) {
        // Nothing reports these: waiting would hold the script, and the screen it runs on, for good.
        Utils::LogError(CommandError(action, "Event '" + action.listParams[0] + "' never happens; not waiting"));
        return {};
    }
    Page_Popup::StartWatchForGameEvent(event, 0);
    return AwaitEvent(event);
}

// Parameter 0 names the speaker and parameter 1 is the line. A speaker that cannot be used costs
// only this line; the script goes on with the next action.
engine::Sequence ActionController::Say(Mission* mission, const Act& action)
{
    const std::string& name = action.listParams[0];
    NPC* found = NPCController::FindNPCByName(name);
    if (!found) {
        Utils::LogError("Error in action command SAY or SAY_WITHOUT_OK: NPC named '" + name + "' not found");
        co_return;
    }
    if (!found->Object().ActiveInHierarchy()) {
        Utils::LogError("Error in action command SAY or SAY_WITHOUT_OK: NPC named '" + name + "' is not (yet) spawned");
        co_return;
    }
    // The waits below span frames in which the character may go away, so from here on the handle
    // is used and tested, not the raw pointer.
    const engine::Handle<NPC> speaker(found);
    if (const float flight = FlyCameraTowards(GeoPos(found->GetNode().Position())); flight > 0)
        co_await engine::wait::Seconds {flight};
    const auto appearing = [speaker] { return speaker && speaker->IsAppearingInProgress(); };
    if (appearing())
        co_await engine::wait::While {appearing};
    MissionPageHooks* pages = Hook<MissionPageHooks>::Get();
    if (!speaker || !pages)
        co_return;
    const Dialogue dialogue = DialogueOf(mission, action);
    pages->OpenConversation(*speaker, dialogue.textType, Shown(mission, action, 1), 0, dialogue.dismissable, true);
    // The line stays open while the script moves on, so a following action can run beside it.
    if (action.response == Act::Response::NONE)
        co_return;
    // Losing the page or closing the conversation counts as an answer too; otherwise the script
    // would wait for a click that can no longer come.
    co_await engine::wait::Until {[] {
        MissionPageHooks* page = Hook<MissionPageHooks>::Get();
        return !page || page->IsOKClicked() || !page->IsConversationActive();
    }};
}

// Parameter 0 is the question and the rest are its options: four parameters give three options.
engine::Sequence ActionController::AskQuestion(Mission* mission, const Act& action)
{
    NPC* found = mission ? mission->npc.Get() : nullptr;
    if (!found) {
        Utils::LogError(CommandError(action, "the mission has no character to ask"));
        co_return;
    }
    const engine::Handle<NPC> asking(found);
    if (const City* city = found->current_city)
        if (const float flight = FlyCameraTowards(city->geopos); flight > 0)
            co_await engine::wait::Seconds {flight};
    MissionPageHooks* pages = Hook<MissionPageHooks>::Get();
    if (!asking || !pages)
        co_return;
    std::vector<std::string> options;
    for (size_t n = 1; n < ActionSequence::GetNumActionParams(action); ++n)
        options.push_back(Shown(mission, action, n));
    pages->OpenQuestion(*asking, Shown(mission, action, 0), options);
    // The page gets a frame after opening before it is asked whether the question is in progress.
    co_await engine::wait::EndOfFrame {};
    const auto inProgress = [] {
        MissionPageHooks* page = Hook<MissionPageHooks>::Get();
        return page && page->IsQuestionInProgress();
    };
    if (inProgress())
        co_await engine::wait::While {inProgress};
}

void ActionController::EndQuestion(Mission* mission)
{
    NPC* asking = mission ? mission->npc.Get() : nullptr;
    MissionPageHooks* pages = Hook<MissionPageHooks>::Get();
    if (!asking || !pages)
        return;
    if (pages->LastQuestionResult() == MissionPageHooks::QuestionResult::CANCELLED) {
        // The script ends here, but ExecuteAction still runs on to record ASK_QUESTION as the last
        // action.
        asking->rejected = true;
        if (IsExecuting())
            StopExecuting();
        return;
    }
    // Any result other than a cancel accepts the mission, a wrong answer included. The flag goes
    // to the character's current mission, not to the one passed in.
    if (asking->currentMission)
        asking->currentMission->accepted = true;
}

// Parameters are the hint text, the event and, for city events, the city's name. The script does
// not wait for the event; WAIT_FOR_EVENT does that.
void ActionController::ShowArrow(Mission* mission, const Act& action)
{
    const Page_Popup::GameEvent event = ParseArrowType(action.listParams[1]);
    if (const std::optional<engine::Vec3> point = ArrowPoint(action, event))
        Page_Popup::StartNewPopup(*point, Shown(mission, action, 0), ArrowTipOffset, 0, event, ArrowSide(action.type));
}

std::optional<engine::Vec3> ActionController::ArrowPoint(const Act& action, Page_Popup::GameEvent event)
{
    switch (event) {
    case Page_Popup::GameEvent::CLICK_CITY:
    case Page_Popup::GameEvent::TAP_CITY: {
        const City* city = CityController::FindCityByName(action.listParams[2]);
        if (!city) {
            Utils::LogError(CommandError(action, "City named '" + action.listParams[2] + "' not found"));
            return std::nullopt;
        }
        return city->geopos.GetWorldPos();
    }
    case Page_Popup::GameEvent::CLICK_QUESTION:
    case Page_Popup::GameEvent::ANSWER_QUESTION: {
        const QuestionSpot* spot = QuestionController::FindSouthernmostQuestionSpot();
        return spot ? std::optional(spot->GetNode().Position()) : std::nullopt;
    }
    // No bubble for the remaining events: CLICK_TRUNK has no point to show, and unknown text was
    // already logged by ParseArrowType.
    default: return std::nullopt;
    }
}

float ActionController::FlyCameraTowards(const GeoPos& target)
{
    const CameraController* camera = CameraController::instance;
    // A target exactly 0.5 away counts as in view; at 0.6 the flight starts and the caller waits
    // for the time returned.
    if (!camera || camera->cameraGeoPos.GetDistTo(target) <= FlightDistance)
        return 0;
    return CameraController::StartDefaultGeoPosLerp(target);
}

Page_Popup::GameEvent ActionController::ParseArrowType(std::string_view text)
{
    using Event = Page_Popup::GameEvent;
    static constexpr std::pair<std::string_view, Event> named[] = {
        {"CLICK_CITY", Event::CLICK_CITY},
        {"TAP_CITY", Event::TAP_CITY},
        {"CLICK_QUESTION", Event::CLICK_QUESTION},
        {"ANSWER_QUESTION", Event::ANSWER_QUESTION},
        {"CLICK_TRUNK", Event::CLICK_TRUNK},
    };
    // The match is exact, including case: "click_city" gives NONE.
    for (const auto& [name, event] : named)
        if (text == name)
            return event;
    Utils::LogError("Unknown arrow type '" + std::string(text) + "' in action");
    return Event::NONE;
}

// Cities are tried first, so a city called "Player" would win over the avatar. When there is no
// avatar or camera, the word falls through to the character lookup. Callers cannot tell the origin
// returned on failure from a real position.
engine::Vec3 ActionController::FindPositionFromParam(const Act& action, std::string_view param)
{
    if (const City* city = CityController::FindCityByName(param))
        return city->geopos.GetWorldPos();
    if (param == "Player")
        if (const CharacterController* avatar = NPCController::player.Get())
            return avatar->GetNode().Position();
    if (param == "Camera")
        if (const engine::Camera* camera = CameraController::mainCamera.Get())
            return camera->GetNode().Position();
    if (const NPC* npc = NPCController::FindNPCByName(param))
        return npc->GetNode().Position();
    Utils::LogError(CommandError(action,
        "Target named '" + std::string(param) + "' must be city, npc, 'Player' or 'Camera'."));
    return {0, 0, 0};
}

} // namespace game
