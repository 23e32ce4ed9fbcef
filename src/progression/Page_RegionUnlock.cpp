/*
 * Keeps the map look of every region and plays the show when an objective is met or a region
 * opens. Two lists indexed by region carry the looks: continentStyles holds what is drawn,
 * continentStyleTargets where it is heading, and Tick moves the first toward the second and writes
 * the materials. Entering the page starts the sequence for a newly met objective or a bought
 * region, and Leave afterwards plays a bought region still waiting or goes on to the city arrival.
 * The two in-progress flags keep the blend away from values a sequence is driving. Init2 needs the
 * region list filled, because it sizes both style lists.
 */
#include "progression/Page_RegionUnlock.h"

#include "progression/Page_GameState.h"

#include "missions/DependencyNode.h"
#include "missions/Page_NPC.h"
#include "missions/SuperMission.h"

#include "characters/Entourage.h"
#include "characters/NPC.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/CameraController.h"
#include "globe/Globe.h"
#include "globe/GlobeInteraction.h"
#include "globe/InputController.h"
#include "globe/PoofController.h"
#include "globe/PropsController.h"
#include "globe/PropsMerger.h"
#include "globe/Sound.h"
#include "globe/SoundManager.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/GeoPos.h"
#include "world/Objective.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"

#include "core/Analytics.h"
#include "core/AppState.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Interpolate.h"
#include "core/RatePromptHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/Localization.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

constexpr const char* FillColor = "_ContinentFillColor";
constexpr const char* OutlineColor = "_ContinentOutlineColor";
constexpr const char* OutlineWidth = "_OutlineWidth";
constexpr const char* ShadingAmount = "_ShadingAmount";
constexpr const char* TreeLimit = "_TreeLimit";
constexpr const char* TreeAlpha = "_TreeAlpha";
constexpr const char* DiffuseColor = "_DiffuseColor";

// The two share one grey and differ in alpha alone, so a blend between them moves only the alpha:
// halfway is 0.9, 0.9, 0.9, 0.5.
constexpr engine::Rgba TreesWhite {0.9f, 0.9f, 0.9f, 1};
constexpr engine::Rgba TreesNormal {0.9f, 0.9f, 0.9f, 0};
constexpr float FlightAltitude = 2;
constexpr float SweepEndLatitudeOffset = 5;
constexpr float FlashOutlineWidth = 10;
constexpr float UnlockedBlendSpeed = 10;
constexpr float SoundLeadSeconds = 5;

// Neither Lerp limits t; the callers here clamp it to the range 0 to 1 first.
engine::Rgba Lerp(engine::Rgba a, engine::Rgba b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

void SetFloat(const std::shared_ptr<engine::Material>& material, const char* property, float value)
{
    if (material)
        material->SetFloat(property, value);
}

void SetColor(const std::shared_ptr<engine::Material>& material, const char* property, engine::Rgba value)
{
    if (material)
        material->SetColor(property, value);
}

engine::Rgba GetColor(const std::shared_ptr<engine::Material>& material, const char* property)
{
    return material ? material->GetColor(property) : engine::Rgba {1, 1, 1, 1};
}

void SetActive(const engine::Handle<engine::SceneObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

void PlaySound(std::string_view name) { SoundManager::PlaySound(name); }

const std::vector<Region*>& Regions() { return RegionController::regions; }

// The sweep's two ends, from the region's children "0" (north of its land) and "1" (south of its last city).
bool FindSweepEnds(const Region& region, GeoPos& north, GeoPos& south)
{
    const engine::Node* start = region.GetNode().Find("0");
    const engine::Node* end = region.GetNode().Find("1");
    if (!start || !end)
        return false;
    north = GeoPos(start->Position());
    south = GeoPos(end->Position());
    return true;
}

} // namespace

void Page_RegionUnlock::Style::ReadFields(engine::FieldReader& fields)
{
    fields.Read("colorFill", colorFill);
    fields.Read("colorOutline", colorOutline);
    fields.Read("outlineWidth", outlineWidth);
    fields.Read("shading", shading);
    fields.Read("treeAlpha", treeAlpha);
    fields.Read("treeLimit", treeLimit);
}

// Covers the fraction a of the distance still left, so repeated calls slow down near the target:
// an outline of 10 heading for 0 with a at 0.5 goes to 5, then 2.5. With moveTreeLimit false the
// tree limit is left to whoever sets it directly.
void Page_RegionUnlock::Style::MoveToward(const Style& target, float a, bool moveTreeLimit)
{
    colorFill = Lerp(colorFill, target.colorFill, a);
    colorOutline = Lerp(colorOutline, target.colorOutline, a);
    outlineWidth = Lerp(outlineWidth, target.outlineWidth, a);
    shading = Lerp(shading, target.shading, a);
    treeAlpha = Lerp(treeAlpha, target.treeAlpha, a);
    if (moveTreeLimit)
        treeLimit = Lerp(treeLimit, target.treeLimit, a);
}

void Page_RegionUnlock::ReadFields(engine::FieldReader& fields)
{
    const auto style = [&fields](std::string_view key, Style& out) {
        fields.ReadObject(key, [&out](engine::FieldReader& f) { out.ReadFields(f); });
    };
    style("styleNormal", styleNormal);
    style("styleUnavailable", styleUnavailable);
    style("styleUnlocked", styleUnlocked);
    style("styleTransition", styleTransition);
    matTrees = Utils::ReadMaterial(fields, "matTrees");
    matTreeShadows = Utils::ReadMaterial(fields, "matTreeShadows");
    matTreesWhite = Utils::ReadMaterial(fields, "matTreesWhite");
    matTreeShadowsWhite = Utils::ReadMaterial(fields, "matTreeShadowsWhite");
    matTreesAnimate = Utils::ReadMaterial(fields, "matTreesAnimate");
    matTreeShadowsAnimate = Utils::ReadMaterial(fields, "matTreeShadowsAnimate");
    matEarth = Utils::ReadMaterial(fields, "matEarth");
    fields.Read("colorBlendSpeed", colorBlendSpeed);
    fields.Read("cameraMoveSpeedFactor", cameraMoveSpeedFactor);
    fields.Ref("lockTemplate", lockTemplate);
    fields.Ref("pivotBlinds", pivotBlinds);
    fields.Ref("animBlinds", animBlinds);
    fields.Ref("uiTitle", uiTitle);
    fields.Ref("uiUnlocked", uiUnlocked);
    fields.Ref("labelUnlockedContinent", labelUnlockedContinent);
    fields.Ref("animTitle", animTitle);
}

// The trees of open regions stay at 1 whatever the argument is; only the animated trees and the
// earth follow it.
void Page_RegionUnlock::SetTreeLimits(float treeLimit) const
{
    SetFloat(matTrees, TreeLimit, 1);
    SetFloat(matTreesAnimate, TreeLimit, treeLimit);
    SetFloat(matEarth, TreeLimit, treeLimit);
}

void Page_RegionUnlock::InitSelf()
{
    instance = this;
    state = State::OFF;
    // The profile and disclaimer pages switch their object off at this point. This one stays
    // active, because its Tick has to blend the map looks in the other menu states too.
    Object().SetActive(true);
    SetTreeLimits(0);
    listRegionLocks.clear();
    // With a factor of zero or less, SweepTime gives no positive time and the sweep loop in
    // Sequence_UnlockContinent never enters its body; the rest of the unlock still plays.
    if (cameraMoveSpeedFactor <= 0)
        engine::Log::Warning("Page_RegionUnlock: cameraMoveSpeedFactor " + std::to_string(cameraMoveSpeedFactor) +
            " leaves the unlock without its sweep");
}

void Page_RegionUnlock::Init2()
{
    const size_t count = RegionController::regions.size();
    // Every region starts with the normal look here; the locked look comes in only when
    // ResetTargetsFromState reads the unlocked flags. Code that indexes these lists checks the
    // size first, so a region beyond it is skipped.
    continentStyles.assign(count, styleNormal);
    continentStyleTargets.assign(count, styleNormal);
    SetTreeLimits(0);
}

void Page_RegionUnlock::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

void Page_RegionUnlock::Reset()
{
    instance = nullptr;
    listRegionLocks.clear();
}

// Looks

void Page_RegionUnlock::RefreshRegionStyles(bool instantly)
{
    Page_RegionUnlock* page = instance;
    if (!page)
        return;
    for (const auto& merger : PropsController::regionMergedProps) {
        PropsMerger* props = merger.Get();
        if (!props)
            continue;
        // Merged props without a region count as locked and get the white materials.
        const bool open = props->region && props->region->unlocked;
        props->SetMaterial(open ? page->matTrees : page->matTreesWhite, open ? page->matTreeShadows : page->matTreeShadowsWhite);
    }
    page->ResetTargetsFromState();
    // Copying the targets over the current looks skips the blend and also brings the tree limits
    // into line. Otherwise Tick eases the colours over the following frames.
    if (instantly)
        page->continentStyles = page->continentStyleTargets;
    page->ApplyRegionColors();
}

void Page_RegionUnlock::ResetTargetsFromState()
{
    // Replaces temporary targets such as the transition or flash look. The cast turns a negative
    // idx into a huge number, so the one comparison rejects indices off either end.
    for (const Region* region : Regions())
        if (size_t(region->idx) < continentStyleTargets.size())
            continentStyleTargets[size_t(region->idx)] = region->unlocked ? styleNormal : styleUnavailable;
}

void Page_RegionUnlock::ApplyRegionColors() const
{
    for (const Region* region : Regions()) {
        if (size_t(region->idx) >= continentStyles.size() || !region->mat)
            continue;
        const Style& style = continentStyles[size_t(region->idx)];
        region->mat->SetColor(FillColor, style.colorFill);
        region->mat->SetColor(OutlineColor, style.colorOutline);
        region->mat->SetFloat(OutlineWidth, style.outlineWidth);
        region->mat->SetFloat(ShadingAmount, style.shading);
        region->mat->SetFloat(TreeLimit, style.treeLimit);
    }
}

// Writes one limit everywhere it is used: the shared materials, the region's own material and its
// current style. The style needs it because ApplyRegionColors writes the style's limit back to the
// material and would otherwise undo the sweep's progress.
void Page_RegionUnlock::ApplyTreeLimit(int continent, float treeLimit)
{
    SetFloat(matTreesAnimate, TreeLimit, treeLimit);
    SetFloat(matTreeShadowsAnimate, TreeLimit, treeLimit);
    SetFloat(matEarth, TreeLimit, treeLimit);
    // This style becomes the region's target after the sweep, so it has to carry the limit the
    // sweep reached.
    styleUnlocked.treeLimit = treeLimit;
    // An index outside the region list still moves the shared materials above; only the region's
    // own part is left out.
    if (continent < 0 || size_t(continent) >= RegionController::regions.size())
        return;
    if (const auto& mat = RegionController::regions[size_t(continent)]->mat)
        mat->SetFloat(TreeLimit, treeLimit);
    if (size_t(continent) < continentStyles.size())
        continentStyles[size_t(continent)].treeLimit = treeLimit;
}

void Page_RegionUnlock::BlendStyles(float deltaTime)
{
    // The transition sequence computes the fill colours from its own timer, and a blend in between
    // would pull them off course.
    if (transitionSequenceInProgress)
        return;
    // At speed 10 a frame of 0.02 seconds gives 0.2, a fifth of the remaining way. A frame of 0.1
    // seconds or longer gives 1 and lands on the target instead of shooting past it.
    const float a = std::clamp(deltaTime * colorBlendSpeed, 0.0f, 1.0f);
    // During an unlock the tree limit is kept out of the blend, because ApplyTreeLimit sets it
    // step by step.
    for (size_t i = 0; i < continentStyles.size() && i < continentStyleTargets.size(); ++i)
        continentStyles[i].MoveToward(continentStyleTargets[i], a, !unlockSequenceInProgress);
    ApplyRegionColors();
}

void Page_RegionUnlock::Tick()
{
    if (Menu::IsState(Menu::State::RegionUnlock))
        GlobeInteraction::PerformGlobeDragging(false);
    // Runs whatever the menu state is, so colours go on settling after the page has been left.
    BlendStyles(engine::Time::deltaTime);
}

void Page_RegionUnlock::StartTransitionToCurrentState(bool fromLocked, float transitionTime)
{
    Page_RegionUnlock* page = instance;
    if (!page || !page->Object().ActiveInHierarchy())
        return;
    // An earlier transition's end would lift the blend's pause in the middle of this one.
    page->StopSequence(page->transition);
    page->transition = page->StartSequence(page->Sequence_TransitionToCurrentState(fromLocked, transitionTime));
}

engine::Sequence Page_RegionUnlock::Sequence_TransitionToCurrentState(bool fromLocked, float transitionTime)
{
    transitionSequenceInProgress = true;
    state = State::TRANSITION_TO_CURRENT_STATE;
    co_await engine::wait::EndOfFrame {};

    for (const auto& merger : PropsController::regionMergedProps) {
        PropsMerger* props = merger.Get();
        if (!props)
            continue;
        // fromLocked names the look the change starts from. When true, locked regions stay white
        // and unlocked ones fade from white to normal; when false, unlocked regions stay normal
        // and locked ones fade to white. Only the fading regions wear the animated materials.
        const bool open = props->region && props->region->unlocked;
        if (open && !fromLocked)
            props->SetMaterial(matTrees, matTreeShadows);
        else if (!open && fromLocked)
            props->SetMaterial(matTreesWhite, matTreeShadowsWhite);
        else
            props->SetMaterial(matTreesAnimate, matTreeShadowsAnimate);
    }

    // All fading regions go the same way in one run, so a single pair of colours on the shared
    // animated materials serves them all.
    const engine::Rgba treesFrom = fromLocked ? TreesWhite : TreesNormal;
    const engine::Rgba treesTo = fromLocked ? TreesNormal : TreesWhite;
    // The shadow colours come from the two steady materials, so the fade ends on the colour that
    // RefreshRegionStyles then puts in its place.
    const engine::Rgba shadowsWhite = GetColor(matTreeShadowsWhite, DiffuseColor);
    const engine::Rgba shadowsNormal = GetColor(matTreeShadows, DiffuseColor);
    const engine::Rgba shadowsFrom = fromLocked ? shadowsWhite : shadowsNormal;
    const engine::Rgba shadowsTo = fromLocked ? shadowsNormal : shadowsWhite;
    SetColor(matTreesAnimate, FillColor, treesFrom);
    // The last sweep left the animated trees untinted.
    SetFloat(matTreesAnimate, TreeAlpha, 1);
    SetColor(matTreeShadowsAnimate, DiffuseColor, shadowsFrom);
    SetFloat(matTreeShadowsAnimate, TreeLimit, 0);

    // A copy of the starting looks, fixed for the whole fade. Mixing from the running values would
    // compound from frame to frame, and t at 0.5 would no longer mean halfway.
    const std::vector<Style> source = continentStyles;
    for (const Region* region : Regions()) {
        const size_t i = size_t(region->idx);
        if (i >= continentStyles.size() || i >= continentStyleTargets.size())
            continue;
        Style& current = continentStyles[i];
        Style& target = continentStyleTargets[i];
        // The same split as for the props: a region whose look does not change gets its steady
        // style as target, a fading one the transition style, with a fill alpha of 0 if it is
        // unlocked and 1 if it is locked.
        if (region->unlocked && !fromLocked) {
            target = styleNormal;
        } else if (!region->unlocked && fromLocked) {
            target = styleUnavailable;
        } else {
            target = styleTransition;
            target.colorFill = region->unlocked ? TreesNormal : TreesWhite;
            target.treeLimit = 0;
            current.treeLimit = 0;
            if (!region->unlocked)
                current.colorFill.a = 0;
        }
    }
    ApplyRegionColors();

    float timer = 0;
    // With a transition time of zero the body is skipped, so the division below never meets a
    // zero, and the final look is applied at once. With a time of 2 seconds, half a second gives t
    // 0.25.
    while (timer < transitionTime) {
        timer += engine::Time::deltaTime;
        const float t = std::clamp(timer / transitionTime, 0.0f, 1.0f);
        for (size_t i = 0; i < continentStyles.size() && i < source.size(); ++i)
            continentStyles[i].colorFill = Lerp(source[i].colorFill, continentStyleTargets[i].colorFill, t);
        ApplyRegionColors();
        SetColor(matTreesAnimate, FillColor, Lerp(treesFrom, treesTo, t));
        SetColor(matTreeShadowsAnimate, DiffuseColor, Lerp(shadowsFrom, shadowsTo, t));
        co_await engine::wait::EndOfFrame {};
    }
    transitionSequenceInProgress = false;
    // Puts the steady materials back in place of the animated ones and drops the transition
    // targets, so the blend resumes with nothing left to move.
    RefreshRegionStyles(true);
}

// Locks

void Page_RegionUnlock::LoadObjectives()
{
    Page_RegionUnlock* page = instance;
    if (!page)
        return;
    listRegionLocks.clear();
    RegionLock* original = page->lockTemplate.Get();
    if (!original) {
        if (!RegionController::regions.empty())
            engine::Log::Error("Page_RegionUnlock: no lock template; the regions get no lock panels");
        return;
    }
    engine::Node* parent = original->GetNode().Parent();
    for (Region* region : Regions()) {
        // The first region takes the template itself and each further one a copy beside it, so
        // three regions mean two copies and no spare panel.
        RegionLock* lock = original;
        if (listRegionLocks.size() > 0) {
            engine::SceneObject* copy = engine::Resources::Instantiate(original->Object(), parent);
            lock = copy ? copy->GetComponent<RegionLock>() : nullptr;
            if (!lock)
                continue;
        }
        // A copy is made from a template that already belongs to the first region, so name, region
        // and active flag are set anew on each. FindLockByName relies on the panel bearing its
        // region's name.
        lock->Object().SetName(region->Object().Name());
        lock->region = region;
        lock->Object().SetActive(true);
        region->regionLock = lock;
        listRegionLocks.emplace_back(lock);
        lock->RefreshObjectiveTexts();
    }
}

void Page_RegionUnlock::Translate()
{
    for (const auto& lock : listRegionLocks)
        if (RegionLock* panel = lock.Get())
            panel->RefreshObjectiveTexts();
}

RegionLock* Page_RegionUnlock::FindLockByName(std::string_view continentName)
{
    if (!instance)
        return nullptr;
    for (const auto& lock : listRegionLocks)
        if (RegionLock* panel = lock.Get(); panel && panel->Object().Name() == continentName)
            return panel;
    return nullptr;
}

void Page_RegionUnlock::UnlockRegion(Region& region)
{
    // ActivatePage reads this to learn which region to open, so it has to be set before the state
    // switch.
    currentRegion = &region;
    Menu::SetState(Menu::State::RegionUnlock);
}

// Needs no argument, since ActivatePage asks RegionController for the newly met objective itself.
void Page_RegionUnlock::StartObjectiveUnlock() { Menu::SetState(Menu::State::RegionUnlock); }

void Page_RegionUnlock::ShowLetterbox(bool show)
{
    if (!instance)
        return;
    engine::Animation* clips = instance->animBlinds.Get();
    const engine::SceneObject* blinds = instance->pivotBlinds.Get();
    // The blinds' active flag serves as the record of what is shown. A request for the state
    // already in place plays nothing, so DeactivatePage can hide the letterbox again without a
    // second animation.
    if (!clips || !blinds || show == blinds->ActiveSelf())
        return;
    clips->Play(show ? "letterbox_show" : "letterbox_hide");
    clips->Sample();
}

float Page_RegionUnlock::SweepTime(float distance) const
{
    // Short sweeps get extra time so that they do not rush by. With a speed factor of 1, distance
    // 1 takes 1.5 seconds, distance 3 takes 3.75 and distance 5 takes 5.
    const float factor = distance < 2 ? 1.5f : distance < 4 ? 1.25f : 1;
    return distance * cameraMoveSpeedFactor * factor;
}

bool Page_RegionUnlock::CanRate()
{
    RatePromptHooks* prompt = Hook<RatePromptHooks>::Get();
    return prompt && prompt->CanRate();
}

void Page_RegionUnlock::ActivatePage(Menu::State /*oldState*/)
{
    InputController::SetCapture("Unlock");
    Page_NPC::CloseActiveThoughtBubble();
    Page_NPC::CloseMissionInfoBubbles();
    SetActive(pivotBlinds, false);
    currentLock = RegionController::FindNewUnlocks();
    // A met objective goes before a bought region. The bought one stays in currentRegion
    // meanwhile, and Leave picks it up afterwards.
    if (RegionLock* lock = currentLock.Get()) {
        StartSequence(Sequence_UnlockObjective(*lock));
    } else if (Region* bought = currentRegion.Get(); bought && !bought->unlocked) {
        StartSequence(Sequence_UnlockContinent(*bought, true));
    } else {
        engine::Log::Warning("Page_RegionUnlock: entered with no newly met objective and no bought region");
        currentRegion = {};
        state = State::OFF;
        StartSequence(Sequence_LeaveNextFrame());
    }
}

void Page_RegionUnlock::DeactivatePage()
{
    // The page can be left while a sweep or flash look is still set; this returns each region to
    // the look its unlocked flag calls for.
    RefreshRegionStyles(true);
    state = State::OFF;
    currentLock = {};
    SetActive(uiTitle, false);
    SetActive(uiUnlocked, false);
    InputController::SetCapture("");
    if (Globe::instance)
        for (const auto& decal : Globe::instance->decalInfo)
            SetActive(decal.pivot, true);
    ShowLetterbox(false);
}

// Not from inside the switch that entered the state: the other pages have yet to hear of the entry.
engine::Sequence Page_RegionUnlock::Sequence_LeaveNextFrame()
{
    co_await engine::wait::NextFrame {};
    // The menu may have moved on during the frame waited, and Leave would then pull it away from
    // the new state.
    if (Menu::IsState(Menu::State::RegionUnlock))
        Leave();
}

void Page_RegionUnlock::Leave()
{
    state = State::OFF;
    // This cannot go round in circles: Sequence_UnlockContinent marks the region unlocked and
    // clears currentRegion, so the next Leave goes on to the arrival.
    if (Region* bought = currentRegion.Get(); bought && !bought->unlocked) {
        StartSequence(Sequence_UnlockContinent(*bought, true));
        return;
    }
    currentRegion = {};
    Menu::SetState(Menu::State::CityArrival);
}

engine::Sequence Page_RegionUnlock::Sequence_UnlockObjective(RegionLock& lock)
{
    // The panel can be destroyed during any of the waits below. The reference would not show that,
    // so the handle is tested before the lock is used again.
    const engine::Handle<RegionLock> panel(&lock);
    state = State::UNLOCKING_OBJECTIVE;
    co_await engine::wait::EndOfFrame {};
    if (!panel)
        co_return;

    lock.Show();
    // The flight time sets how long to wait before the panel is enlarged; a lock without a region
    // has no flight and adds no wait.
    const float flight = lock.region
        ? CameraController::StartDefaultGeoPosLerp(GeoPos(lock.region->GetNode().Position()).GetElevated(FlightAltitude))
        : 0;
    ShowLetterbox(true);
    co_await engine::wait::Seconds {flight};
    co_await engine::wait::Seconds {1};
    lock.Maximize(false);
    co_await engine::wait::Seconds {1.5f};

    if (!panel)
        co_return;
    const std::string regionName = lock.region ? lock.region->Object().Name() : lock.Object().Name();
    // Asks again after each objective, so several met at once are celebrated one after the other.
    while (Objective* objective = panel ? lock.GetNewObjectiveMet() : nullptr) {
        // The row on the panel counted from 1, to tell objectives apart in the event: the third
        // row of Europe is reported as Europe3.
        const auto row = std::ranges::find_if(lock.objectives, [objective](const auto& o) { return o.Get() == objective; });
        const int position = int(row - lock.objectives.begin()) + 1;
        Analytics::AddEvent("objective_complete", Analytics::SendEvent::ALWAYS, "objective",
            regionName + std::to_string(position), "play_time", GameState::secondsPlayed / 60);
        engine::Handle<engine::Animation> anim = objective->anim;
        if (anim)
            anim->Play("objective_blink");
        co_await engine::wait::Seconds {0.1f};
        // The sounds fall 0.1, 0.35 and 0.6 seconds after the blink clip starts, and the objective
        // is ticked at 0.85.
        for (int blink = 0; blink < 3; ++blink) {
            PlaySound("SND_OBJECTIVE_BLINK");
            co_await engine::wait::Seconds {0.25f};
        }
        objective->Unlock();
        // The handle is tested before the clip, so an animation that has been destroyed ends the
        // wait instead of blocking the sequence.
        co_await engine::wait::While {[anim] { return anim && anim->IsPlaying(); }};
        PlaySound("SND_OBJECTIVE_SHINE");
        if (anim)
            anim->Play("objective_shine");
        co_await engine::wait::Seconds {1.5f};
    }
    if (!panel)
        co_return;

    // With every objective ticked the show runs straight on into the region's unlock. The panel is
    // not minimized here, because that sequence calls Unlock on it.
    if (lock.AllTicked() && lock.region) {
        StartSequence(Sequence_UnlockContinent(*lock.region, true));
        co_return;
    }
    lock.Minimize();
    co_await engine::wait::Seconds {1};
    CameraController::CenterCameraOnPlayer();
    ShowLetterbox(false);
    Leave();
}

void Page_RegionUnlock::Celebrate(Region& region) const
{
    engine::Node& centre = region.GetNode();
    Entourage::SetReactions(nullptr, CharacterController::State::UNLOCKPARTY, &centre, true);
    for (const auto& handle : NPCController::listNPCs) {
        NPC* npc = handle.Get();
        if (!npc || !npc->Object().ActiveInHierarchy() || !npc->current_city || npc->IsSleeping())
            continue;
        // Characters in other regions turn to face the region being opened; those already in it
        // keep their direction.
        if (npc->current_city->region != &region)
            npc->TurnTowards(centre.Position());
        npc->SetAnimationState(CharacterController::State::UNLOCKPARTY);
    }
}

void Page_RegionUnlock::CalmDown() const
{
    Entourage::SetReactions(nullptr, CharacterController::State::IDLE, nullptr, false);
    for (const auto& handle : NPCController::listNPCs) {
        NPC* npc = handle.Get();
        if (!npc || !npc->Object().ActiveInHierarchy() || npc->IsSleeping())
            continue;
        const City* city = npc->current_city;
        // Characters in a region still locked go back to idling alone, the others to the ordinary
        // idle. The new region is already marked unlocked when this runs, so its own people count
        // among the others.
        if (!city || (city->region && city->region->unlocked))
            npc->Idle();
        else
            npc->IdleAlone();
    }
}

engine::Sequence Page_RegionUnlock::Sequence_UnlockContinent(Region& region, bool returnToPlayer)
{
    const engine::Handle<Region> unlocking(&region);
    const std::string name = region.Object().Name();
    state = State::UNLOCKING_REGION;
    Analytics::AddEvent("region_unlocked", Analytics::SendEvent::ALWAYS, "region", name, "play_time",
        GameState::secondsPlayed / 60);
    if (name == "Canada")
        Analytics::AddEvent("unlocked_canada", Analytics::SendEvent::ALWAYS);
    if (name == "Europe")
        Analytics::AddEvent("unlocked_europe", Analytics::SendEvent::ALWAYS);
    if (RegionLock* lock = region.regionLock.Get())
        lock->Unlock();
    co_await engine::wait::Seconds {2};
    co_await engine::wait::EndOfFrame {};
    if (!unlocking)
        co_return;

    SoundManager::TransitionTo("Reward", 0.5f, false);
    unlockSequenceInProgress = true;
    if (engine::Animation* title = animTitle.Get())
        title->Play("AreaName_Close");
    // Has to come before the transition target is set: the region is still locked at this point,
    // and a later reset would overwrite that target with the unavailable look.
    ResetTargetsFromState();
    const size_t idx = size_t(region.idx);
    const bool styled = idx < continentStyleTargets.size();
    if (styled)
        continentStyleTargets[idx] = styleTransition;
    ApplyTreeLimit(region.idx, 0);
    Celebrate(region);

    // Set ahead of the updates below, so that the completability checks, the routes and the saved
    // count of unlocked regions take the new region into account.
    region.unlocked = true;
    if (currentRegion == &region)
        currentRegion = {};
    SuperMission::CheckAllCompletabilities();
    CityController::InvalidateAllPrecalculatedRoutes();
    DependencyNode::SetAcquired(DependencyNode::Type::REGION, name);
    AppState::SetInt(AppState::Keys::gameStage, int(AppState::GameStage::GAME_IN_PROGRESS));
    AppState::SetInt(AppState::Keys::regionsUnlocked, RegionController::GetNumUnlockedRegions(true));

    const GeoPos centre(region.GetNode().Position());
    const GeoPos zoom(centre.lattitude + region.lattitudeZoomOffset, centre.longitude, region.preferredZoomLevel);
    GeoPos north, south;
    const bool sweepable = FindSweepEnds(region, north, south);
    if (!sweepable)
        engine::Log::Warning("Region " + name + " has no children \"0\" and \"1\"; it unlocks without its sweep");
    if (sweepable) {
        const GeoPos cameraFrom = north.GetElevated(FlightAltitude);
        // The camera stops 5 degrees short of the southern end while the tree line runs all the
        // way: with the end at latitude 36, the camera halts at 41.
        const GeoPos cameraTo(south.lattitude + SweepEndLatitudeOffset, south.longitude, FlightAltitude);
        const float flight = CameraController::StartGeoPosLerp(cameraFrom, Interpolate::Mode::EASE_INOUT2, 2);
        // The sweep begins when four fifths of the flight time have passed, 1.6 seconds into a
        // flight of 2. The loop below copes with the flight still being under way.
        co_await engine::wait::Seconds {0.8f * flight};
        if (!unlocking)
            co_return;

        const float sweep = SweepTime(north.GetDistTo(cameraTo));
        const float zoomTime = CameraController::GetTimeToTarget(zoom);
        if (Sound* sound = SoundManager::StartFadeIn("SND_REGION_UNLOCK", 1))
            sound->SetOffset(std::max(0.0f, SoundLeadSeconds - (zoomTime + sweep)));
        if (styled)
            continentStyleTargets[idx] = styleTransition;
        if (PropsMerger* props = PropsController::FindPropsByRegion(&region)) {
            props->Object().SetActive(true);
            props->SetMaterial(matTreesAnimate, nullptr);
        } else {
            // The ice regions have none by design, so this is said plainly.
            engine::Log::Message("Region " + name + " has no props; its sweep grows no trees");
        }
        ApplyTreeLimit(region.idx, north.GetUV().y);
        SetFloat(matTreesAnimate, TreeAlpha, 0);
        ApplyRegionColors();

        float remaining = sweep;
        while (remaining > 0) {
            remaining -= engine::Time::deltaTime;
            co_await engine::wait::EndOfFrame {};
            // The share of the sweep already done: with 3 of 4 seconds remaining, u is 0.25. The
            // last frame can take remaining below zero, hence the clamp. A sweep of zero never
            // gets here, so the division holds.
            const float u = std::clamp((sweep - remaining) / sweep, 0.0f, 1.0f);
            const GeoPos camera =
                GeoPos::Lerp(cameraFrom, cameraTo, Interpolate::Apply(u, Interpolate::Mode::ACC_LINEAR_DEC, 0.5f))
                    .GetElevated(FlightAltitude);
            // Moving the destination lets a flight still in progress arrive on the sweeping
            // position rather than at its old end. Once it is over, the camera is placed directly
            // each frame.
            CameraController::posDestination = camera;
            if (!CameraController::IsLerping())
                CameraController::SetGeoPos(camera);
            // The tree line moves south at an even pace, while the camera above it speeds up and
            // slows down.
            const GeoPos line =
                GeoPos::Lerp(north, south, Interpolate::Apply(u, Interpolate::Mode::LINEAR, 0.5f)).GetElevated(FlightAltitude);
            // The limit is the vertical map coordinate of the same line that the city test below
            // uses, so trees and cities appear together.
            ApplyTreeLimit(region.idx, line.GetUV().y);
            // A city pops up once the line has passed south of it: with the line at latitude 48,
            // one at 52 plays and one at 45 waits. The effect test keeps the animation from
            // starting again every frame.
            for (City* city : CityController::listCities)
                if (city->region == &region && city->GetEffect() != City::Effect::Unlock &&
                    city->geopos.lattitude > line.lattitude)
                    city->PlayUnlockAnim();
        }
    }

    CameraController::StartGeoPosLerp(zoom, Interpolate::Mode::EASE_INOUT2, 1);
    PoofController::AddGuiConfetti();
    co_await engine::wait::Seconds {CameraController::GetTimeToTarget(zoom)};
    if (!unlocking)
        co_return;

    SetActive(uiTitle, false);
    if (engine::Label* label = labelUnlockedContinent.Get())
        label->SetText(name);
    if (Page_GameState::instance)
        Page_GameState::instance->ShowMessage(
            Utils::ToUpper(engine::Localization::Get(name)), engine::Localization::Get("you_unlocked"), true);
    ShowLetterbox(false);
    colorBlendSpeed = 5;
    if (styled) {
        // The width is set in both the target and the current look, so the outline jumps to 10
        // instead of growing. Two seconds later the target drops to 0 and the blend thins it out.
        continentStyleTargets[idx] = styleUnlocked;
        continentStyleTargets[idx].outlineWidth = FlashOutlineWidth;
        continentStyles[idx].outlineWidth = FlashOutlineWidth;
    }
    PlaySound("SND_REGION_FLASH");
    PlaySound("SND_ANGELIC_CHOIR");
    co_await engine::wait::Seconds {2};
    if (styled)
        continentStyleTargets[idx].outlineWidth = 0;
    co_await engine::wait::Seconds {2};

    if (styled)
        continentStyleTargets[idx] = styleNormal;
    CalmDown();
    Page_GameState::RefreshFromGameState();
    colorBlendSpeed = UnlockedBlendSpeed;
    // Makes looks and targets equal while the unlock flag still holds, so when the blend takes
    // over the tree limits again there is no difference left to ease.
    RefreshRegionStyles(true);
    unlockSequenceInProgress = false;
    const float back = returnToPlayer ? CameraController::CenterCameraOnPlayer() : 0;
    state = State::OFF;

    // With no rating prompt due, the page leaves without waiting for the camera's way back;
    // otherwise the camera arrives first.
    if (!CanRate()) {
        Leave();
        co_return;
    }
    co_await engine::wait::Seconds {back};
    // Asked a second time because the answer may have changed during the wait.
    if (CanRate())
        Menu::SetState(Menu::State::RateTheGame);
    // If the rating page has taken over, the state is no longer RegionUnlock and Leave must not
    // switch away from it.
    if (Menu::IsState(Menu::State::RegionUnlock))
        Leave();
}

} // namespace game
