/*
 * Shows the globe from afar: entering flies the camera out above the current city, starts drawing
 * the connections and switches on decals and mountain labels, and leaving switches the decals off
 * again. The menu message leads to the front page.
 */
#include "quiz/Page_GlobeView.h"

#include "globe/CameraController.h"
#include "globe/DecalManager.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/ConnectionController.h"

#include "core/GameState.h"

#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

namespace game {

void Page_GlobeView::ActivatePage(Menu::State oldState)
{
    CityController::EnableCurrentCitySpot(false);
    if (const City* city = GameState::currentCity) {
        // The flight keeps the city's latitude and longitude and changes the altitude to the
        // default one, so the city stays in the middle. With no current city the camera stays
        // where it is.
        const GeoPos target(city->geopos.lattitude, city->geopos.longitude, CameraController::defaultGlobeViewAltitude);
        CameraController::StartLerp(target, 0, 0, 0, FlightSeconds, CameraController::Mode::EASE_INOUT);
    }
    DecalManager::EnableDecals(true);
    ConnectionController::StartWebTransformationToShowAll(GameState::currentCity, 1, 8);
    CityController::SetAllCityEffectsExcept(nullptr, City::Effect::Normal);
    if (engine::Node* labels = GetNode().Find("MountainLabels"))
        labels->Object().SetActive(true);
    Page::ActivatePage(oldState);
}

void Page_GlobeView::DeactivatePage()
{
    DecalManager::EnableDecals(false);
    Page::DeactivatePage();
}

void Page_GlobeView::OnOpenMenu() { Menu::SetState(Menu::State::FrontPage); }

void Page_GlobeView::OnUiMessage(std::string_view message)
{
    if (message == "OnOpenMenu")
        OnOpenMenu();
}

} // namespace game
