#pragma once

#include "core/Page.h"

#include "engine/ui/UiMessageReceiver.h"

namespace game {

// The whole globe from far out, with every connection drawn, the surface decals and the mountain labels.
class Page_GlobeView : public Page, public engine::UiMessageReceiver {
public:
    static constexpr float FlightSeconds = 1;

    void ActivatePage(Menu::State oldState) override;
    void DeactivatePage() override;

    void OnOpenMenu();
    void OnUiMessage(std::string_view message) override;
};

} // namespace game
