/*
 * Switches all direct children of its object on or off together, by one condition picked in the
 * scene data. RefreshNow asks Holds for the answer and applies it; that runs when the component is
 * shown or when other code calls it. Nothing here polls, so a condition that changes while the
 * object stays visible has no effect until the next RefreshNow.
 */
#include "globe/AutoEnableChildren.h"

#include "core/AdHooks.h"
#include "core/AppState.h"
#include "core/Hook.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"

namespace game {

namespace {

using C = AutoEnableChildren::Condition;

const std::initializer_list<std::pair<std::string_view, C>> ConditionNames {
    {"HIGHLIGHT_MORE_GAMES", C::HIGHLIGHT_MORE_GAMES}, {"OFFERWALL_CONNECTED", C::OFFERWALL_CONNECTED},
    {"SHOW_FRONTPAGE_OPTIONS", C::SHOW_FRONTPAGE_OPTIONS}};

} // namespace

std::optional<bool> AutoEnableChildren::Holds() const
{
    using Keys = AppState::Keys;
    switch (condition) {
    case C::HIGHLIGHT_MORE_GAMES:
        // The count must reach 10, and one recorded click ends the highlight.
        return AppState::GetInt(Keys::sessions) > 9 && !AppState::GetBool(Keys::moreGamesClicked);
    case C::OFFERWALL_CONNECTED: {
        auto* ads = Hook<AdHooks>::Get();
        return ads && ads->IsOfferwallConnected();
    }
    case C::SHOW_FRONTPAGE_OPTIONS:
        return AppState::GetBool(Keys::gdprAccepted);
    }
    // Reached only when condition holds a number outside the enumerators.
    return std::nullopt;
}

void AutoEnableChildren::RefreshNow()
{
    const std::optional<bool> show = Holds();
    if (!show)
        return;
    for (engine::Node* child : Object().GetNode().Children())
        child->Object().SetActive(*show);
}

void AutoEnableChildren::ReadFields(engine::FieldReader& f) { f.ReadEnum("condition", condition, ConditionNames); }

void AutoEnableChildren::WriteFields(engine::FieldWriter& f) const
{
    f.WriteEnum("condition", condition, ConditionNames);
}

} // namespace game
