#include "engine/animation/AnimatorController.h"

#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/base/NoThrow.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Resources.h"

#include <map>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using ControllerCache = std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>;

ControllerCache& Cache()
{
    static ControllerCache cache;
    return cache;
}

std::string LastSegment(std::string_view path)
{
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path)
{
    auto& cache = Cache();
    if (const auto it = cache.find(path); it != cache.end())
        return it->second;
    const auto text = Resources::LoadText(path);
    if (!text) {
        Log::Warning("Animator controller '" + std::string(path) + "' not found");
        return nullptr;
    }
    const auto document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Log::Error("Animator controller '" + std::string(path) + "' is not a JSON object");
        return nullptr;
    }
    std::shared_ptr<const AnimatorController> controller = Parse(path, document);
    cache.emplace(std::string(path), controller);
    return controller;
}

void AnimatorController::Reset() { Cache().clear(); }

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view path, const nlohmann::json& document)
{
    return NoThrow("Animator controller '" + std::string(path) + "'", [&]() -> std::shared_ptr<AnimatorController> {
        auto controller = std::make_shared<AnimatorController>();
        FieldReader top(document, "animator controller '" + std::string(path) + "'", nullptr, nullptr);
        controller->name = LastSegment(path);
        top.Read("name", controller->name);
        top.ReadList("parameters", [&](FieldReader& f) { controller->ReadParameter(f); });
        top.ReadList("states", [&](FieldReader& f) { controller->ReadState(f); });
        std::string defaultName;
        if (top.Read("defaultState", defaultName)) {
            controller->defaultState = controller->FindState(defaultName);
            if (controller->defaultState < 0)
                top.Report("defaultState", "no state '" + defaultName + "'");
        }
        if (controller->defaultState < 0 && !controller->states.empty())
            controller->defaultState = 0;
        top.ReadList("transitions", [&](FieldReader& f) { controller->ReadTransition(f); });
        top.ReportUnknown({});
        return controller;
    });
}

void AnimatorController::ReadParameter(FieldReader& f)
{
    Parameter parameter;
    if (!f.Read("name", parameter.name)) {
        f.Report("name", "missing");
        return;
    }
    f.ReadEnum("type", parameter.type,
        {{"bool", ParameterType::Bool}, {"float", ParameterType::Float}, {"int", ParameterType::Int},
            {"trigger", ParameterType::Trigger}});
    switch (parameter.type) {
    case ParameterType::Bool:
    case ParameterType::Trigger: {
        bool on = false;
        if (f.Read("default", on))
            parameter.defaultValue = on ? 1.0f : 0.0f;
        break;
    }
    case ParameterType::Int: {
        int value = 0;
        if (f.Read("default", value))
            parameter.defaultValue = float(value);
        break;
    }
    case ParameterType::Float: f.Read("default", parameter.defaultValue); break;
    }
    if (FindParameter(parameter.name) >= 0) {
        f.Report("name", "a second parameter '" + parameter.name + "'");
        return;
    }
    parameters.push_back(std::move(parameter));
}

void AnimatorController::ReadState(FieldReader& f)
{
    State state;
    if (!f.Read("name", state.name)) {
        f.Report("name", "missing");
        return;
    }
    state.hash = Animator::StringToHash(state.name);
    std::string clipPath;
    if (f.Read("clip", clipPath)) {
        state.clip = AnimationClip::Load(clipPath);
        if (!state.clip)
            f.Report("clip", "no clip '" + clipPath + "'");
    }
    const auto wrap = state.clip ? state.clip->WrapMode() : AnimationClip::Wrap::Once;
    state.loop = wrap == AnimationClip::Wrap::Loop || wrap == AnimationClip::Wrap::PingPong;
    f.Read("loop", state.loop);
    f.Read("speed", state.speed);
    if (FindState(state.name) >= 0) {
        f.Report("name", "a second state '" + state.name + "'");
        return;
    }
    states.push_back(std::move(state));
}

void AnimatorController::ReadTransition(FieldReader& f)
{
    Transition transition;
    std::string from;
    std::string to;
    if (!f.Read("from", from) || !f.Read("to", to)) {
        f.Report(from.empty() ? "from" : "to", "missing");
        return;
    }
    transition.from = from == "*" ? Transition::AnyState : FindState(from);
    transition.to = FindState(to);
    if (from != "*" && transition.from < 0) {
        f.Report("from", "no state '" + from + "'");
        return;
    }
    if (transition.to < 0) {
        f.Report("to", "no state '" + to + "'");
        return;
    }
    float exitTime = 0;
    if (f.Read("exitTime", exitTime))
        transition.exitTime = exitTime;
    f.Read("duration", transition.duration);
    f.Read("offset", transition.offset);
    f.Read("toSelf", transition.toSelf);
    bool valid = true;
    f.ReadList("conditions", [&](FieldReader& c) {
        Condition condition;
        if (ReadCondition(c, condition))
            transition.conditions.push_back(condition);
        else
            valid = false;
    });
    if (valid)
        transitions.push_back(std::move(transition));
}

bool AnimatorController::ReadCondition(FieldReader& f, Condition& condition) const
{
    std::string parameterName;
    if (!f.Read("parameter", parameterName)) {
        f.Report("parameter", "missing");
        return false;
    }
    condition.parameter = FindParameter(parameterName);
    if (condition.parameter < 0) {
        f.Report("parameter", "no parameter '" + parameterName + "'");
        return false;
    }
    const ParameterType type = parameters[size_t(condition.parameter)].type;
    condition.mode = type == ParameterType::Trigger ? ConditionMode::Trigger : ConditionMode::True;
    f.ReadEnum("mode", condition.mode,
        {{"true", ConditionMode::True}, {"false", ConditionMode::False}, {"greater", ConditionMode::Greater},
            {"less", ConditionMode::Less}, {"equals", ConditionMode::Equals}, {"notEquals", ConditionMode::NotEquals},
            {"trigger", ConditionMode::Trigger}});
    f.Read("value", condition.threshold);
    return true;
}

int AnimatorController::FindState(std::string_view stateName) const
{
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName)
            return int(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName)
            return int(i);
    return -1;
}

const AnimationClip* AnimatorController::FindClip(std::string_view clipName) const
{
    for (const auto& state : states)
        if (state.clip && state.clip->Name() == clipName)
            return state.clip.get();
    return nullptr;
}

} // namespace engine
