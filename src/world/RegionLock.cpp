#include "world/RegionLock.h"

#include "world/CameraFlightHooks.h"
#include "world/GeoPos.h"
#include "world/MissionListHooks.h"
#include "world/Objective.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionUnlockHooks.h"
#include "world/SpeechBubbleHooks.h"
#include "world/TravelBoardHooks.h"

#include "core/Analytics.h"
#include "core/CameraHooks.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/SoundHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Math.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

#include <algorithm>
#include <optional>
#include <string>

namespace game {

namespace {

constexpr int RecipeParts = 3;
// Above this altitude a panel opened to full size closes again: the player has left the region.
constexpr float MinimizeAltitude = 4;
// A region counts as facing the camera within 60 degrees of the view's centre line.
constexpr float FacingDot = -0.5f;
// The camera's usual height over a region it flies to.
constexpr float FlightAltitude = 2;

void PlaySound(std::string_view name)
{
    if (auto* sound = Hook<SoundHooks>::Get())
        sound->PlaySound(name);
}

void PlaySoundDelayed(std::string_view name, float delay)
{
    if (auto* sound = Hook<SoundHooks>::Get())
        sound->PlaySoundDelayed(name, delay);
}

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

std::vector<std::string> SplitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

void RegionLock::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("widget", widget);
    fields.Ref("objectives", objectives);
    fields.Ref("anim", anim);
    fields.Ref("labelTitle", labelTitle);
    fields.Ref("pivotCheatUnlock", pivotCheatUnlock);
    fields.Ref("pivotFrame", pivotFrame);
    fields.Ref("pivotTitleBG", pivotTitleBG);
}

void RegionLock::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("widget", widget);
    fields.Ref("objectives", objectives);
    fields.Ref("anim", anim);
    fields.Ref("labelTitle", labelTitle);
    fields.Ref("pivotCheatUnlock", pivotCheatUnlock);
    fields.Ref("pivotFrame", pivotFrame);
    fields.Ref("pivotTitleBG", pivotTitleBG);
}

void RegionLock::OnBegin()
{
    if (widget)
        widget->SetAlpha(0);
    maximized = false;
    SetActive(pivotFrame, false);
    SetActive(pivotTitleBG, false);
    mode = OFF;
}

Objective* RegionLock::GetNewObjectiveMet() const
{
    for (const auto& row : objectives)
        if (Objective* objective = row.Get(); objective && !objective->check && objective->IsObjectiveMet())
            return objective;
    return nullptr;
}

bool RegionLock::AllTicked() const
{
    return !objectives.empty() && std::ranges::all_of(objectives, [](const auto& row) { return row && row->check; });
}

void RegionLock::RefreshObjectiveTexts()
{
    if (labelTitle)
        labelTitle->SetText(engine::Localization::Get(Object().Name()));
    const std::string recipe = region ? region->objectives_recipe : std::string();
    if (recipe.empty()) {
        for (size_t k = 0; k < objectives.size() && k < RecipeParts; ++k)
            if (Objective* objective = objectives[k].Get())
                objective->category = Objective::Category::NEVER;
        return;
    }
    const std::vector<std::string> parts = SplitAtCommas(recipe);
    if (parts.size() != RecipeParts)
        Utils::LogError("Error in regions.csv: Region '" + region->Object().Name() + "' has " +
            std::to_string(parts.size()) + " objectives, please always use 3");
    for (size_t k = 0; k < parts.size() && k < RecipeParts && k < objectives.size(); ++k)
        if (Objective* objective = objectives[k].Get())
            objective->Parse(parts[k], int(k));
}

void RegionLock::Refresh()
{
    for (const auto& row : objectives)
        if (Objective* objective = row.Get())
            objective->Refresh();
}

void RegionLock::RefreshAll()
{
    if (auto* page = Hook<RegionUnlockHooks>::Get())
        for (RegionLock* lock : page->RegionLocks())
            if (lock)
                lock->Refresh();
}

void RegionLock::Show()
{
    if (shown)
        return;
    Play("objective_popup");
    PlaySound("SND_OBJECTIVE_SHOW_BUTTON");
    shown = true;
    maximized = false;
    mode = SHOWING;
}

void RegionLock::Hide()
{
    if (!shown)
        return;
    Play("objective_close");
    shown = false;
    maximized = false;
    mode = HIDING;
}

void RegionLock::Maximize(bool cheatable)
{
    if (maximized)
        return;
    if (auto* board = Hook<TravelBoardHooks>::Get())
        board->HideBuyButton();
    if (auto* bubbles = Hook<SpeechBubbleHooks>::Get())
        bubbles->CloseAllThoughtBubbles();
    if (auto* missions = Hook<MissionListHooks>::Get())
        missions->CloseConversation();
    // Gems buy a way into the world only once the player has opened up the north.
    const Region* canada = RegionController::FindRegion("Canada");
    SetActive(pivotCheatUnlock, cheatable && canada && canada->unlocked);
    PlaySound("SND_OBJECTIVE_MAXIMIZE");
    PlaySoundDelayed("SND_OBJECTIVE_MAXIMIZE_DELAYED", 0.6f);
    Play("objective_maximize");
    shown = true;
    maximized = true;
    mode = MAXIZING;
}

void RegionLock::Minimize()
{
    if (!maximized)
        return;
    PlaySound("SND_OBJECTIVE_MINIMIZE");
    PlaySoundDelayed("SND_OBJECTIVE_MINIMIZE_DELAYED", 0.5f);
    PlaySoundDelayed("SND_OBJECTIVE_MINIMIZE_DELAYED2", 1);
    Play("objective_minimize");
    maximized = false;
    mode = MINIMIZING;
}

void RegionLock::Unlock()
{
    if (!shown)
        return;
    PlaySound("SND_OBJECTIVE_UNLOCK");
    Play("objective_unlock");
    maximized = false;
    mode = UNLOCKING;
}

void RegionLock::OnClick()
{
    if (mode == MAXIZING || mode == MINIMIZING)
        return;
    if (maximized) {
        Minimize();
        return;
    }
    if (!region)
        return;
    Analytics::AddEvent("examine_region_lock", Analytics::SendEvent::ALWAYS, "region", region->Object().Name());
    Maximize(region->IsNeighbourToAnyUnlockedRegion());
    if (auto* flight = Hook<CameraFlightHooks>::Get())
        flight->FlyToGeoPos(GeoPos(region->Object().GetNode().Position()).GetElevated(FlightAltitude), 1);
}

void RegionLock::OnCheat()
{
    if (!region)
        return;
    const GameSettings* settings = GameSettings::Instance();
    const int price = settings ? settings->gemsToUnlockRegion : 0;
    if (GameState::GetNumGems() < price) {
        Menu::SetState(Menu::State::Shop);
        return;
    }
    Analytics::AddEvent("buy_region", Analytics::SendEvent::ALWAYS, "region", region->Object().Name());
    GameState::AddGems(-price);
    if (auto* page = Hook<RegionUnlockHooks>::Get())
        page->UnlockRegion(*region);
}

void RegionLock::OnUiMessage(std::string_view message)
{
    if (message == "OnClick")
        OnClick();
    else if (message == "OnCheat")
        OnCheat();
}

bool RegionLock::SetAnimatedFloat(std::string_view property, float value)
{
    if (property != "alpha" || !widget)
        return false;
    widget->SetAlpha(value);
    return true;
}

void RegionLock::Tick()
{
    // An invisible panel takes no taps: off, it would sit over the screen where it was last shown.
    if (auto* tap = GetComponent<engine::Button>())
        tap->SetEnabled(mode != OFF);
    if (!AnimationStopped())
        return;
    switch (mode) {
    case SHOWING:
        mode = SHOWN;
        break;
    case MAXIZING:
        mode = MAXIMIZED;
        break;
    case UNLOCKING:
        Play("objective_close");
        mode = HIDING;
        break;
    case MINIMIZING:
        Refresh();
        mode = MINIMIZED;
        break;
    case HIDING:
        mode = OFF;
        break;
    default:
        break;
    }
}

void RegionLock::LateTick()
{
    if (!engine::Camera::Main() || !region)
        return;
    if (mode != OFF)
        Utils::SetUiPositionOfUiPivot(
            Object().GetNode(), Utils::GetUiPositionFromWorldPos(region->Object().GetNode().Position()));
    if (Menu::IsState(Menu::State::RegionUnlock)) {
        auto* page = Hook<RegionUnlockHooks>::Get();
        if (page && page->CurrentRegionLock() == this)
            return;
    }
    const bool wanted = WantsToBeShown();
    if (wanted != shown) {
        Play(wanted ? "objective_popup" : "objective_close");
        mode = wanted ? SHOWING : HIDING;
        maximized = false;
        shown = wanted;
    }
    if (!shown || !maximized)
        return;
    auto* camera = Hook<CameraHooks>::Get();
    const std::optional<float> altitude = camera ? camera->Altitude() : std::nullopt;
    if (altitude && *altitude > MinimizeAltitude && !camera->IsLerping())
        Minimize();
}

bool RegionLock::WantsToBeShown() const
{
    if (!GameState::showObjectives || region->unlocked)
        return false;
    if (region->Object().ActiveInHierarchy() && !FacesTheCamera())
        return false;
    return Menu::IsState(Menu::State::Overview_Travel) || Menu::IsState(Menu::State::Travel) ||
        Menu::IsState(Menu::State::CityArrival);
}

bool RegionLock::FacesTheCamera() const
{
    const engine::Vec3 centre = region->Object().GetNode().Position();
    const engine::Vec3 eye = engine::Camera::Main()->GetNode().Position();
    return engine::math::Dot(engine::math::Normalized(centre), engine::math::Normalized(centre - eye)) <= FacingDot;
}

void RegionLock::Play(std::string_view clip) const
{
    if (anim)
        anim->Play(clip);
}

bool RegionLock::AnimationStopped() const { return !anim || !anim->IsPlaying(); }

} // namespace game
