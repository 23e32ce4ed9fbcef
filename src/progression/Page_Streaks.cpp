/*
 * Drives the bar that shows the current streak against the next unclaimed target. The static calls
 * start a coroutine on the live page, which fills or empties the bar, while Tick hides it again
 * once the game state bar is gone. Both steer by the shared static stage, so a sequence has to
 * leave it at OPEN or CLOSING for Tick to take over.
 */
#include "progression/Page_Streaks.h"

#include "progression/Achievement.h"
#include "progression/Page_GameState.h"

#include "core/GameState.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Tweens.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"

#include <string>

namespace game {

void Page_Streaks::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    fields.Ref("progress", progress);
    fields.Ref("label", label);
}

void Page_Streaks::WriteFields(engine::FieldWriter& fields) const
{
    fields.Ref("anim", anim);
    fields.Ref("progress", progress);
    fields.Ref("label", label);
}

void Page_Streaks::InitSelf()
{
    instance = this;
    stage = Stage::OFF;
    // The page's own object stays on so that Tick and the sequences can run; only the object
    // carrying anim is hidden.
    Object().SetActive(true);
    ShowBar(false);
}

void Page_Streaks::OnRemoved()
{
    if (instance == this)
        Reset();
}

void Page_Streaks::IncreaseStreak()
{
    // Without a live page on an active object the request is dropped, not kept for later.
    if (instance && instance->Object().ActiveInHierarchy())
        instance->StartSequence(instance->Sequence_Increase());
}

void Page_Streaks::LoseStreak()
{
    if (instance && instance->Object().ActiveInHierarchy())
        instance->StartSequence(instance->Sequence_Lose());
}

void Page_Streaks::ShowBar(bool shown)
{
    if (anim)
        anim->Object().SetActive(shown);
}

void Page_Streaks::SetLabel(int target)
{
    if (label)
        label->SetText(std::to_string(GameState::currentStreak) + " / " + std::to_string(target));
}

void Page_Streaks::TweenTo(float value)
{
    if (!progress)
        return;
    // The callback holds its own copy of the handle and tests it at each step, so a bar removed in
    // mid-tween is skipped.
    const engine::Handle<engine::ProgressBar> bar = progress;
    engine::Tweens::Value(Object(), bar->Value(), value, TweenSeconds, [bar](float v) {
        if (bar)
            bar->SetValue(v);
    }).SetEase(engine::Ease::InOutBack);
}

engine::Sequence Page_Streaks::Show()
{
    stage = Stage::OPENING;
    ShowBar(true);
    if (anim) {
        anim->Play("streakbar_show");
        anim->Sample();
    }
    co_await engine::wait::Seconds {ShowSeconds};
    stage = Stage::OPEN;
}

// A bar still closing shows again as from off: skipping the show would leave it hidden while open.
engine::Sequence Page_Streaks::Sequence_Increase()
{
    const int target = Achievement::GetNextUnclaimedStreak();
    if (stage == Stage::OFF || stage == Stage::CLOSING) {
        // The casts keep the fraction: a streak of 3 against a target of 5 gives 0.6, where
        // whole-number division would give 0.
        if (progress)
            progress->SetValue(float(GameState::currentStreak) / float(target));
        SetLabel(target);
        co_await Show();
    }
    stage = Stage::INCREASING;
    TweenTo(float(GameState::currentStreak) / float(target));
    co_await engine::wait::Seconds {LabelDelaySeconds};
    SetLabel(target);
    stage = Stage::OPEN;
}

engine::Sequence Page_Streaks::Sequence_Lose()
{
    if (stage == Stage::OFF) {
        // With the bar hidden, a run of 0 or 1 ends here and the stage stays OFF.
        if (GameState::currentStreak < 2)
            co_return;
        co_await Show();
    }
    stage = Stage::LOSING;
    TweenTo(0);
    co_await engine::wait::Seconds {LabelDelaySeconds};
    SetLabel(Achievement::GetNextUnclaimedStreak());
    if (anim)
        anim->Play("streakbar_hide");
    stage = Stage::CLOSING;
}

void Page_Streaks::Tick()
{
    if (stage == Stage::OPEN && !Page_GameState::IsGameStateShown()) {
        if (anim)
            anim->Play("streakbar_hide");
        stage = Stage::CLOSING;
    } else if (stage == Stage::CLOSING && !(anim && anim->IsPlaying())) {
        // Reached once the hide clip has ended, or at once when there is no anim, so the stage
        // cannot stick at CLOSING.
        stage = Stage::OFF;
        ShowBar(false);
    }
}

} // namespace game
