#include "globe/TweenController.h"

#include "core/Hook.h"
#include "core/StatusBarHooks.h"

#include "engine/animation/Tweens.h"
#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace game {

namespace {

using engine::Vec3;
using Action = TweenController::Action;
using ValueMode = TweenController::ValueMode;

const std::initializer_list<std::pair<std::string_view, Action>> ActionNames = {
    {"move", Action::Move}, {"moveLocal", Action::MoveLocal}, {"rotate", Action::Rotate},
    {"rotateLocal", Action::RotateLocal}, {"scale", Action::Scale}};
const std::initializer_list<std::pair<std::string_view, engine::TweenLoop>> LoopNames = {
    {"once", engine::TweenLoop::None}, {"repeat", engine::TweenLoop::Repeat}, {"pingPong", engine::TweenLoop::PingPong}};
const std::initializer_list<std::pair<std::string_view, ValueMode>> ModeNames = {{"ABSOLUTE", ValueMode::ABSOLUTE},
    {"RELATIVE_TO_CURRENT", ValueMode::RELATIVE_TO_CURRENT}, {"RELATIVE_TO_MONEY", ValueMode::RELATIVE_TO_MONEY}};

engine::Tween Start(Action action, engine::SceneObject& object, Vec3 to, float time)
{
    switch (action) {
    case Action::MoveLocal: return engine::Tweens::MoveLocal(object, to, time);
    case Action::Rotate: return engine::Tweens::RotateEuler(object, to, time);
    case Action::RotateLocal: return engine::Tweens::RotateLocalEuler(object, to, time);
    case Action::Scale: return engine::Tweens::Scale(object, to, time);
    case Action::Move: break;
    }
    return engine::Tweens::Move(object, to, time);
}

} // namespace

void TweenController::ReadFields(engine::FieldReader& fields)
{
    fields.ReadEnum("action", action, ActionNames);
    std::string ease;
    if (fields.Read("easeType", ease)) {
        if (const auto named = engine::Easing::FromName(ease))
            easeType = *named;
        else
            fields.Report("easeType", "unknown easing '" + ease + "'");
    }
    fields.ReadEnum("loopType", loopType, LoopNames);
    fields.Read("delay", delay);
    fields.Read("time", time);
    fields.ReadEnum("fromMode", fromMode, ModeNames);
    fields.ReadEnum("toMode", toMode, ModeNames);
    fields.Read("fromValue", fromValue);
    fields.Read("toValue", toValue);
}

void TweenController::WriteFields(engine::FieldWriter& fields) const
{
    fields.WriteEnum("action", action, ActionNames);
    fields.Write("easeType", std::string(engine::Easing::Name(easeType)));
    fields.WriteEnum("loopType", loopType, LoopNames);
    fields.Write("delay", delay);
    fields.Write("time", time);
    fields.WriteEnum("fromMode", fromMode, ModeNames);
    fields.WriteEnum("toMode", toMode, ModeNames);
    fields.Write("fromValue", fromValue);
    fields.Write("toValue", toValue);
}

Vec3 TweenController::GetCurrentValue(const engine::Node& node) const
{
    switch (action) {
    case Action::MoveLocal: return node.LocalPosition();
    case Action::Move: return node.Position();
    default: return Vec3(0);
    }
}

Vec3 TweenController::AdjustValue(ValueMode mode, Vec3 value) const
{
    switch (mode) {
    case ValueMode::RELATIVE_TO_CURRENT: return value + GetCurrentValue(GetNode());
    case ValueMode::RELATIVE_TO_MONEY: {
        StatusBarHooks* bar = Hook<StatusBarHooks>::Get();
        const engine::Node* coins = bar ? bar->GetUINode(StatusBarHooks::UIElement::COINS) : nullptr;
        return coins ? value + GetCurrentValue(*coins) : value;
    }
    case ValueMode::ABSOLUTE: break;
    }
    return value;
}

engine::Tween TweenController::Play()
{
    const Vec3 to = AdjustValue(toMode, toValue);
    const Vec3 from = AdjustValue(fromMode, fromValue);
    id = Start(action, Object(), to, time);
    id.SetFrom(from).SetDelay(delay).SetLoop(loopType).SetEase(easeType).SetOnComplete([] { engine::Log::Message("DONE"); });
    return id;
}

} // namespace game
