/*
 * Keeps the quiz progress of one city and draws its spot on the globe. The round methods move the
 * counters, the fewest wrong answers of each round and the time when the city is ready again, and
 * UpdateRoundStars turns that state into star clips. The look runs on its own path: a caller picks
 * an effect through SetEffect, and each Tick combines it with the camera altitude, the travel
 * board and the occupant to set parts, materials and scale. CityController supplies the occupant
 * and calls UpdateTimer, so a cooldown that runs out shows up in the stars only at that call.
 */
#include "world/City.h"

#include "world/CityController.h"
#include "world/Connection.h"
#include "world/EffectHooks.h"
#include "world/OccupantHooks.h"
#include "world/QuestionSheetHooks.h"
#include "world/Region.h"
#include "world/TravelBoardHooks.h"

#include "core/CameraHooks.h"
#include "core/Hook.h"
#include "core/SoundHooks.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Tweens.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace game {

namespace {

constexpr int64_t TicksPerMinute = engine::DateTime::TicksPerSecond * 60;
constexpr int64_t TicksPerHour = TicksPerMinute * 60;
constexpr float StarSpacing = 0.08f;

// Pads to two digits, so 5 becomes "05". The cast matches the format on platforms where int64_t is
// not long long.
std::string TwoDigits(int64_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

// Every city does this every frame: each handle is read once.
void SetShown(const engine::Handle<engine::SceneObject>& handle, bool shown)
{
    // An empty handle is passed over, so a spot may lack a part. SetActive is called only on a
    // change.
    if (engine::SceneObject* object = handle.Get(); object && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

void SetLocalScale(const engine::Handle<engine::SceneObject>& handle, engine::Vec3 scale)
{
    if (engine::SceneObject* object = handle.Get())
        object->GetNode().SetLocalScale(scale);
}

// The globe camera's altitude, else the main camera's height over the globe.
std::optional<float> CameraAltitude()
{
    if (auto* hooks = Hook<CameraHooks>::Get())
        if (const std::optional<float> altitude = hooks->Altitude())
            return altitude;
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return std::nullopt;
    // Measured from the world origin, so the globe has to be centred there.
    return engine::math::Length(camera->GetNode().Position()) - GeoPos::earthRadius;
}

// 0 up to altitude 5, 1 from altitude 10.
float ZoomFactor(float altitude) { return std::clamp(altitude * 0.2f - 1, 0.0f, 1.0f); }

// The chosen city counts as the destination only while the buy button is enabled; until then this
// is null and no city is treated differently.
City* Destination()
{
    auto* board = Hook<TravelBoardHooks>::Get();
    return board && board->IsBuyButtonEnabled() ? board->CityDestination() : nullptr;
}

bool GameStateUiHidden()
{
    auto* camera = Hook<CameraHooks>::Get();
    return camera && camera->HideGameStateUIOverride();
}

} // namespace

// The quoted names are the keys the values are looked up under. The compiler does not tie them to
// the members, so renaming one side needs a look at the other.
void City::ReadFields(engine::FieldReader& f)
{
    f.Ref("pivotSpot", pivotSpot);
    f.Ref("pivotBeam", pivotBeam);
    f.Ref("pivotPulse", pivotPulse);
    f.Ref("pivotBump", pivotBump);
    f.Ref("pivotLock", pivotLock);
    f.Ref("textName", textName);
    f.Ref("pivotRound", pivotRound);
    f.Ref("animBump", animBump);
    f.Ref("animNameAndRounds", animNameAndRounds);
    f.Ref("spotRenderer", spotRenderer);
    f.Ref("glowRenderer", glowRenderer);
    f.Ref("beamRenderer", beamRenderer);
    f.Read("default_camera_altitude", default_camera_altitude);
    f.Read("scaleNormal", scaleNormal);
    f.Read("scaleClickable", scaleClickable);
    f.Read("scaleSelected", scaleSelected);
    f.Read("scaleItemSpot", scaleItemSpot);
    f.Read("scaleClickableItemSpot", scaleClickableItemSpot);
}

void City::OnBegin()
{
    cachedName = Object().Name();
    RefreshName();
}

// The object's name doubles as the localization key and as the name CityController searches by, so
// it must stay the untranslated one.
void City::RefreshName()
{
    if (textName)
        textName->SetText(engine::Localization::Get(Object().Name()));
}

// The comparison is strict: at the very tick of timeWhenReadyAgain the city is still waiting.
bool City::IsReady() const { return timeWhenReadyAgain < engine::WallClock::Now(); }

bool City::IsRegionLocked() const { return !region || !region->unlocked; }

// Acts only when readiness differs from the remembered isReady, so the star clips are not
// restarted at each call.
void City::UpdateTimer()
{
    const bool ready = IsReady();
    if (ready == isReady)
        return;
    UpdateRoundStars(true);
    // UpdateRoundStars stores isReady only if it reaches the star of the current round. Without
    // this line the same change would be found again at the next call in the other cases.
    isReady = ready;
}

// Leading parts are dropped while they are zero unless padding is asked for: 3725 seconds left
// give "1:02:05", 65 give "01:05", and 5 give "05" or, padded, "0:00:05".
std::string City::GetTimerString(bool padWithZeroes) const
{
    const engine::DateTime now = engine::WallClock::Now();
    if (now > timeWhenReadyAgain)
        return padWithZeroes ? "0:00:00" : "00:00";
    const int64_t left = timeWhenReadyAgain.Ticks() - now.Ticks();
    // The hours of the time of day: whole days are not shown.
    const int64_t hours = (left / TicksPerHour) % 24;
    const int64_t minutes = (left / TicksPerMinute) % 60;
    const int64_t seconds = (left / engine::DateTime::TicksPerSecond) % 60;
    std::string text = TwoDigits(seconds);
    if (minutes > 0 || hours > 0 || padWithZeroes)
        text = TwoDigits(minutes) + ":" + text;
    if (hours > 0 || padWithZeroes)
        text = std::to_string(hours) + ":" + text;
    return text;
}

// Books the result of a round and moves on to the next one. The stars are redrawn before any
// counter changes, so the turning clip starts from the old state.
void City::CompleteRound(int roundIdx)
{
    UpdateRoundStars(false);
    if (roundIdx < numRoundsAvailable) {
        // The clip name ends in the rank before and the rank after. A first pass without mistakes
        // plays turndone02, a first pass with some plays 01, and a faultless replay of a flawed
        // round plays 12. Rank 2 is not lost by a worse replay.
        const int oldRank = currentRound >= numCompletedRounds ? 0 : GetStarColorRank(currentRound);
        const int newRank = (oldRank == 2 || wrongAnswersInCurrentRound == 0) ? 2 : 1;
        PlayStar(roundIdx, "city_roundstar_turndone" + std::to_string(oldRank) + std::to_string(newRank));
    }
    if (roundIdx >= numCompletedRounds)
        numCompletedRounds = roundIdx + 1;
    if (roundIdx >= 0) {
        // Rounds skipped on the way are filled with NoResult. Since that is larger than a usual
        // count of mistakes, the minimum below takes the first real result and later keeps the
        // best one.
        while (int(wrongAnswersInRounds.size()) <= roundIdx)
            wrongAnswersInRounds.push_back(NoResult);
        int& fewest = wrongAnswersInRounds[size_t(roundIdx)];
        fewest = std::min(fewest, wrongAnswersInCurrentRound);
    }
    if (numCompletedRounds < numRoundsAvailable) {
        currentRound = numCompletedRounds;
        progressInRound = 0;
    } else {
        // With all rounds done, progress -1 marks the round as finished, which IsRoundDone tests.
        // currentRound may end up one past the last round: with two rounds, finishing index 1 sets
        // it to 2, so code that uses it as an index has to check the range.
        roundIsWaitingForContinue = true;
        currentRound = std::min(numRoundsAvailable, currentRound + 1);
        progressInRound = -1;
    }
    // Cleared last, because the star rank and the stored result above both read it.
    wrongAnswersInCurrentRound = 0;
}

// Accepts a completed round or the next open one; a higher index is ignored. Completed rounds and
// their best results stay as they are, and the cooldown is ended by moving the ready time to now.
void City::RetryRound(int roundIdx)
{
    if (roundIdx > numCompletedRounds)
        return;
    currentRound = roundIdx;
    progressInRound = 0;
    roundIsWaitingForContinue = false;
    if (sheet)
        if (auto* sheets = Hook<QuestionSheetHooks>::Get())
            sheets->ContinueAt(*sheet, numCompletedRounds * QuestionsPerRound);
    wrongAnswersInCurrentRound = 0;
    timeWhenReadyAgain = engine::WallClock::Now();
    UpdateRoundStars(true);
}

// Ends a running cooldown and opens the current round from its first question. A city that is
// ready already is left alone, so progress in a round under way is not lost.
void City::UnlockRoundNow()
{
    if (IsReady())
        return;
    progressInRound = 0;
    roundIsWaitingForContinue = false;
    timeWhenReadyAgain = engine::WallClock::Now();
    UpdateRoundStars(true);
}

int City::GetNumWrongAnswersInRound(int roundIdx) const
{
    if (roundIdx < 0 || roundIdx >= int(wrongAnswersInRounds.size()))
        return NoResult;
    return wrongAnswersInRounds[size_t(roundIdx)];
}

// The rank picks the star clips by their last digit: 0 for a round not completed, 1 for one
// completed with mistakes, 2 for one without.
int City::GetStarColorRank(int roundIdx) const
{
    if (roundIdx >= numCompletedRounds)
        return 0;
    return GetNumWrongAnswersInRound(roundIdx) == 0 ? 2 : 1;
}

// At difficulty 0 only completed rounds count; above it each available round does. Two completed
// rounds with 1 and 3 mistakes give 40 points less 4, which is 90 percent. With nothing to count
// the result is 0, which also avoids dividing by zero.
int City::GetPercentage() const
{
    if (numRoundsAvailable <= 0)
        return 0;
    int total = 0;
    int lost = 0;
    for (int r = 0; r < numRoundsAvailable; ++r)
        if (r < numCompletedRounds || difficultyLevel > 0) {
            total += PointsPerRound;
            lost += GetNumWrongAnswersInRound(r);
        }
    return total == 0 ? 0 : (total - lost) * 100 / total;
}

int City::GetNumUncompleteQuestions() const
{
    return numValidQuestionsInCSV - int(completedQuestionsIndexInCSV.size());
}

int City::GetCompletedPercentage(int /*questionsPerRound*/) const
{
    if (numValidQuestionsInCSV == 0)
        return 0;
    // Whole percent, rounded down: 7 of 30 questions give 23. The clamp holds the result at 100 if
    // more indices are recorded than there are valid questions.
    return std::clamp(int(completedQuestionsIndexInCSV.size()) * 100 / numValidQuestionsInCSV, 0, 100);
}

// A star's slot is its place among the children of pivotRound, so their order in the scene is the
// order of the rounds. A slot out of range gives null, which the callers accept.
engine::Animation* City::StarAnimation(int slot) const
{
    if (!pivotRound || slot < 0)
        return nullptr;
    const auto& stars = pivotRound->GetNode().Children();
    return size_t(slot) < stars.size() ? stars[size_t(slot)]->Object().GetComponent<engine::Animation>() : nullptr;
}

// The star is switched on before its clip starts, so calling this for a hidden star also reveals
// it.
void City::PlayStar(int slot, const std::string& clip, bool sample) const
{
    engine::Animation* anim = StarAnimation(slot);
    if (!anim)
        return;
    anim->Object().SetActive(true);
    anim->Play(clip);
    if (sample)
        anim->Sample();
}

engine::SceneObject* City::GetRoundPivot() const
{
    engine::Animation* anim = StarAnimation(currentRound);
    return anim ? &anim->Object() : nullptr;
}

// Redraws the row from the counters. With hidePristine, a city at difficulty 0 without a completed
// round shows no stars at all.
void City::UpdateRoundStars(bool hidePristine)
{
    if (!pivotRound || maxRounds <= 0)
        return;
    const auto& stars = pivotRound->GetNode().Children();
    const bool pristine = numCompletedRounds == 0 && difficultyLevel == 0;
    for (int i = 0; i < maxRounds && size_t(i) < stars.size(); ++i) {
        engine::SceneObject& star = stars[size_t(i)]->Object();
        if (i >= numRoundsAvailable || (hidePristine && pristine)) {
            star.SetActive(false);
            continue;
        }
        star.SetActive(true);
        // Centres the row on the pivot: two rounds lie at -0.04 and 0.04, three at -0.08, 0 and
        // 0.08.
        star.GetNode().SetLocalPosition({(float(i) - float(numRoundsAvailable - 1) * 0.5f) * StarSpacing, 0, 0});
        const std::string k = std::to_string(GetStarColorRank(i));
        // Only the current round can show as active or counting down. The others, and the current
        // one while it waits for the player to continue, get a still state.
        if (i != currentRound || roundIsWaitingForContinue) {
            PlayStar(i, (i < numCompletedRounds ? "city_roundstar_setready" : "city_roundstar_setnotready") + k);
            continue;
        }
        // Remembered here so that UpdateTimer compares with what the star now shows.
        isReady = IsReady();
        if (isReady) {
            PlayStar(i, "city_roundstar_active" + k);
        } else {
            // Both clips play on the same Animation, so the ready pose is sampled before the timer
            // clip is started.
            PlayStar(i, "city_roundstar_setready" + k, true);
            PlayStar(i, "city_roundstar_timer" + k);
        }
    }
}

void City::PulseRound()
{
    UpdateRoundStars(false);
    // After the last round currentRound can equal numRoundsAvailable, and that slot has no visible
    // star to pulse.
    if (currentRound < numRoundsAvailable)
        PlayStar(currentRound, "city_roundstar_pulse" + std::to_string(GetStarColorRank(currentRound)));
}

void City::ShowCityNames(bool show)
{
    if (animNameAndRounds)
        animNameAndRounds->PlayQueued(show ? "city_name_show" : "city_name_hide");
}

// Asking for the present effect again costs nothing, which lets the controller call this each
// frame. Leaving Off also redraws the stars, as they may be out of date.
void City::SetEffect(Effect e)
{
    if (e == effect)
        return;
    const Effect old = effect;
    effect = e;
    if (e == Effect::Off) {
        Object().SetActive(false);
    } else if (old == Effect::Off) {
        Object().SetActive(true);
        UpdateRoundStars(true);
    }
}

void City::PlayUnlockAnim()
{
    if (effect == Effect::Unlock)
        return;
    // Comes before the clip, because a city that was Off has its object switched on here. The
    // Unlock effect also blocks a second start until another effect is set.
    SetEffect(Effect::Unlock);
    if (auto* anim = Object().GetComponent<engine::Animation>()) {
        anim->Play("city_unlock");
        anim->Sample();
    }
    if (auto* sounds = Hook<SoundHooks>::Get())
        sounds->PlaySound("SND_REGION_POP_CITY");
    const engine::Vec3 at = GetNode().Position();
    if (auto* effects = Hook<EffectHooks>::Get()) {
        effects->PoofCircle(at, 0.25f);
        effects->CityUnlockFireworks(at);
    }
    if (engine::Node* name = GetNode().Find("NAME")) {
        // The label starts at nothing so that the tween can spring it up to full size.
        name->SetLocalScale(engine::Vec3(0));
        engine::Tweens::Scale(name->Object(), engine::Vec3(1), 1).SetEase(engine::Ease::OutElastic);
    }
}

// Connections have no direction here: either end may be city1. Null means the two are not
// neighbours.
Connection* City::GetConnectionTo(const City& other) const
{
    for (Connection* c : connections)
        if ((c->city1 == this && c->city2 == &other) || (c->city1 == &other && c->city2 == this))
            return c;
    return nullptr;
}

void City::ShowBump(bool shown) { SetShown(pivotBump, shown); }

void City::Bump()
{
    if (!animBump)
        return;
    animBump->Play("city_bump");
    animBump->Sample();
}

engine::Vec3 City::GetParkedNPCSpot(const NPC&) const { return GetNode().Position(); }

// An occupied spot is widened across its face and keeps its normal third axis. A clickable one is
// excluded, as ApplyLook gives it a scale of its own.
engine::Vec3 City::BaseScale(bool occupied) const
{
    if (occupied && effect != Effect::Clickable)
        return {scaleItemSpot, scaleItemSpot, scaleNormal};
    return engine::Vec3(scaleNormal);
}

void City::Tick() { ApplyLook(); }

void City::ApplyLookMaterials(Effect look)
{
    const CityController* controller = CityController::instance;
    if (!controller)
        return;
    const auto set = [](const engine::Handle<engine::Renderer>& handle, const std::shared_ptr<engine::Material>& m) {
        engine::Renderer* renderer = handle.Get();
        if (!renderer || !m)
            return;
        // Assigning only a different material spares the renderer a write on each frame.
        if (renderer->SharedMaterial() != m)
            renderer->SetSharedMaterial(m);
    };
    // Selected sets no beam material, because ApplyLook hides the beam for it. Effects not named
    // here keep the materials of the look before.
    if (look == Effect::Selected) {
        set(spotRenderer, controller->matSpotRed);
        set(glowRenderer, controller->matGlowRed);
    } else if (look == Effect::Clickable) {
        set(spotRenderer, controller->matSpotYellow);
        set(glowRenderer, controller->matGlowYellow);
        set(beamRenderer, controller->matBeamYellow);
    } else if (look == Effect::Normal) {
        set(spotRenderer, controller->matSpotNormal);
        set(glowRenderer, controller->matGlowNormal);
        set(beamRenderer, controller->matBeamNormal);
    }
}

// The stars are redrawn only at the moment the label turns from hidden to shown, not on each frame
// it stays visible.
void City::SetNameShown(bool shown, bool refreshStars)
{
    const engine::TextMesh* text = textName.Get();
    if (!text)
        return;
    engine::SceneObject& label = text->Object();
    if (label.ActiveSelf() == shown)
        return;
    label.SetActive(shown);
    if (shown && refreshStars)
        UpdateRoundStars(true);
}

// Runs each frame, so a change made elsewhere to a part set here lasts until the next Tick.
// Without a camera altitude everything stays as it is.
void City::ApplyLook()
{
    const std::optional<float> altitude = CameraAltitude();
    if (!altitude)
        return;
    const float z = ZoomFactor(*altitude);
    auto* occupants = Hook<OccupantHooks>::Get();
    const bool occupied = collectible && occupants && occupants->StandsIn(*collectible, *this);
    const City* destination = Destination();
    const bool hideUi = GameStateUiHidden();
    engine::Vec3 spotScale = BaseScale(occupied);
    ApplyLookMaterials(effect);
    switch (effect) {
    case Effect::Selected:
        SetShown(pivotBeam, false);
        spotScale = engine::Vec3(scaleSelected);
        SetShown(pivotPulse, false);
        SetShown(pivotLock, !unlocked);
        SetNameShown(!hideUi, true);
        SetShown(pivotBump, false);
        break;
    case Effect::Clickable: {
        SetShown(pivotBeam, !occupied && numVisits >= 1 && this != destination);
        // The beam grows with distance: at altitude 7.5 the zoom factor is 0.5 and its length
        // 12.5, between 5 close up and 20 far out.
        SetLocalScale(pivotBeam, engine::math::Lerp(engine::Vec3(5, 5, 5), engine::Vec3(5, 5, 20), z));
        spotScale = engine::Vec3(collectible ? scaleClickableItemSpot : scaleClickable);
        SetShown(pivotPulse, this != destination);
        SetShown(pivotLock, !unlocked);
        // The label gives way as soon as a city is chosen, even while the buy button is disabled,
        // so the board is asked directly instead of through Destination. The bump ring is not
        // touched in this case, as CityController::ApplyCityEffects turns it on.
        auto* board = Hook<TravelBoardHooks>::Get();
        const City* chosen = board ? board->CityDestination() : nullptr;
        SetNameShown(this != chosen && !hideUi, true);
        break;
    }
    case Effect::Normal:
        SetShown(pivotBeam, numVisits >= 1 && !occupied);
        SetLocalScale(pivotBeam, engine::math::Lerp(engine::Vec3(5, 5, 10), engine::Vec3(5, 5, 20), z));
        SetShown(pivotPulse, false);
        SetShown(pivotLock, false);
        SetNameShown(!hideUi, false);
        SetShown(pivotBump, false);
        break;
    // Pressed, Unlock and Off keep the parts of the look before. Their spot takes the base scale,
    // so a clickable spot shrinks while it is held down.
    default:
        break;
    }
    if (engine::SceneObject* spot = pivotSpot.Get(); spot && spot->GetNode().LocalScale() != spotScale)
        spot->GetNode().SetLocalScale(spotScale);
}

} // namespace game
