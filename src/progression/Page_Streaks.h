#pragma once

#include "core/Page.h"

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"

namespace engine {
class Animation;
class FieldReader;
class FieldWriter;
class Label;
class ProgressBar;
} // namespace engine

namespace game {

// The streak bar: the current run of right first-try answers against the next streak target. It shows
// with an increase and hides with the status bar; its object stays on so its step always runs.
class Page_Streaks : public Page {
public:
    enum class Stage : int { OFF = 0, OPENING, OPEN, INCREASING, COMPLETE, LOSING, CLOSING };

    static constexpr float ShowSeconds = 0.6f;
    static constexpr float TweenSeconds = 1;
    static constexpr float LabelDelaySeconds = 0.5f;

    static inline Page_Streaks* instance = nullptr;
    static inline Stage stage = Stage::OFF;

    // On the bar's object: "streakbar_show", "streakbar_hide".
    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::ProgressBar> progress;
    engine::Handle<engine::Label> label;

    void InitSelf() override;
    void ActivatePage(Menu::State) override {}
    void DeactivatePage() override {}

    static void IncreaseStreak();
    // No flow of the game loses a streak on the bar yet.
    static void LoseStreak();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

    static void Reset()
    {
        instance = nullptr;
        stage = Stage::OFF;
    }

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Increase();
    engine::Sequence Sequence_Lose();
    engine::Sequence Show();
    void TweenTo(float value);
    void SetLabel(int target);
    void ShowBar(bool shown);
};

} // namespace game
