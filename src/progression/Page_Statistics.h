#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

#include <string>

namespace engine {
class Animation;
class FieldReader;
class Label;
} // namespace engine

namespace game {

// The logbook: the player's lifetime figures, opened from the settings and closing back to the title
// page. Every opening works them out afresh from the game state and the world; the page stores nothing.
class Page_Statistics : public Page, public engine::UiMessageReceiver {
public:
    enum class State : int { CLOSED = 0, OPENING, OPEN, CLOSING };

    static inline Page_Statistics* instance = nullptr;

    engine::Handle<engine::Animation> anim;
    engine::Handle<engine::Label> labelLevel;
    engine::Handle<engine::Label> labelDistance;
    engine::Handle<engine::Label> labelRegions;
    engine::Handle<engine::Label> labelCities;
    engine::Handle<engine::Label> labelRounds;
    engine::Handle<engine::Label> labelPercentage;
    engine::Handle<engine::Label> labelStreak;
    engine::Handle<engine::Label> labelClouds;
    engine::Handle<engine::Label> labelTotalPlayTime;
    // The captions beside the figures.
    PageTexts texts;

    State GetState() const { return state; }

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    // Bound to the panel's close button.
    void OnResume();
    void RefreshValues();

    // The share of right picks with two decimals and a full stop in every culture: "95.05%".
    static std::string RightPicksText(int answered, int wrong);

    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;

    static void Reset() { instance = nullptr; }

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Open();
    engine::Sequence Sequence_Close();

    State state = State::CLOSED;
};

} // namespace game
