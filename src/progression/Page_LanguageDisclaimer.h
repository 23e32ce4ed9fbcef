#pragma once

#include "core/Page.h"

#include "engine/scene/Sequence.h"

namespace game {

// The page after the profile. The notice for languages still being translated comes later; until then
// every language passes through within one frame, to the game entry or, in a running game, back to the
// player's city.
class Page_LanguageDisclaimer : public Page {
public:
    static inline Page_LanguageDisclaimer* instance = nullptr;
    static void Reset() { instance = nullptr; }

    bool ingame = false;

    void InitSelf() override;
    void ActivatePage(Menu::State oldState) override;

protected:
    void OnRemoved() override;

private:
    engine::Sequence Sequence_Open();
    void Leave() const;
};

} // namespace game
