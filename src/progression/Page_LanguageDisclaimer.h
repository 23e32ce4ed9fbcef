#pragma once

#include "core/Page.h"
#include "core/PageTexts.h"

#include "engine/base/Handle.h"
#include "engine/scene/Sequence.h"
#include "engine/ui/UiMessageReceiver.h"

namespace engine {
class Animation;
class Toggle;
} // namespace engine

namespace game {

// The page after the profile: for a language still being translated, once per language choice, a notice
// with the translation-contribution switch; then on to the game entry or, in a running game, back to the
// player's city. Other languages pass through within one frame.
class Page_LanguageDisclaimer : public Page, public engine::UiMessageReceiver {
public:
    enum class State { CLOSED, OPENING, OPEN, CLOSING };

    static inline Page_LanguageDisclaimer* instance = nullptr;
    static void Reset() { instance = nullptr; }

    engine::Handle<engine::Toggle> toggleMirovane;
    engine::Handle<engine::Animation> anim;
    State state = State::CLOSED;
    // A game was under way when the page was entered.
    bool ingame = false;
    PageTexts texts;

    // Only while the notice is fully open.
    void OnOK();
    void OnToggleMirovane();

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;
    void OnUiMessage(std::string_view message) override;
    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Open();
    engine::Sequence Sequence_Close();
    void Leave() const;
};

} // namespace game
