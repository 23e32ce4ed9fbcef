#pragma once

#include "core/Menu.h"

#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

namespace engine {
class Animation;
}

namespace game {

// The base of every page: the menu shows and hides pages as the screen state changes.
class Page : public engine::Component {
public:
    // Once at start-up, before the content sheets load: pages set their instance and hide themselves.
    virtual void InitSelf() {}
    // Once at start-up, after the content sheets load.
    virtual void Init2() {}
    // The page of the state being entered; the base shows the page's object.
    virtual void ActivatePage(Menu::State oldState);
    // The page of the state being left; the base hides the page's object.
    virtual void DeactivatePage();
    // Every page, after each switch.
    virtual void ChangePage(Menu::State /*oldState*/, Menu::State /*newState*/) {}

protected:
    // Whatever could lie over a panel that opens on the board: bubbles, the conversation, the popup and
    // the question boxes.
    static void CloseOverlays(bool popupInstantly);
    // The opening every panel shares: "panel_open" from its start and its sound, then 0.5 s of game time.
    engine::Sequence Sequence_PanelOpen(engine::Animation& anim);
    // The closing every panel shares: "panel_close" from its start and its sound, until the clip stops.
    engine::Sequence Sequence_PanelClose(engine::Animation& anim);
};

} // namespace game
