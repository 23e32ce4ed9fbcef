/*
 * Walks the avatar from one city to another and books the trip. InitiateTravelSequence charges the
 * connection, makes the destination the current city and resets the shared trip fields before it
 * sets isTravelling. Tick then advances travelProgress, a fraction from 0 to 1, and hands over to
 * Walk while the trip lasts or to Arrive at its end. Arrive records the visit and enters
 * CityArrival.
 */
#include "quiz/Page_Travel.h"

#include "characters/CharacterController.h"
#include "core/Analytics.h"
#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Hook.h"
#include "globe/Globe.h"
#include "globe/GlobeInteraction.h"
#include "globe/PoofController.h"
#include "globe/SoundManager.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/Connection.h"
#include "world/ConnectionController.h"
#include "world/GeoManager.h"
#include "world/ItemTravelHooks.h"
#include "world/Region.h"

#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Time.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// InitSelf fills this handle and Reset empties it, so callers have to expect null.
CharacterController* Avatar() { return Page_Travel::pivotAvatarStatic.Get(); }

// The point p lifted onto the land, never below it: over the sea the surface point is at sea level.
GeoPos OnTheGround(const GeoPos& p)
{
    // The point farther from the origin wins: a path point at 10 and a surface at 10.2 give the
    // surface, while a surface at 9.9 keeps the path point.
    const engine::Vec3 w = p.GetWorldPos();
    const engine::Vec3 s = Globe::GetSurfacePos(p);
    return GeoPos(engine::math::Length(s) < engine::math::Length(w) ? w : s);
}

} // namespace

void Page_Travel::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("pivotAvatar", pivotAvatar);
    fields.ReadEnum("interpolate_mode", interpolate_mode,
        {{"LINEAR", Interpolate::Mode::LINEAR}, {"EASE_IN", Interpolate::Mode::EASE_IN},
            {"EASE_OUT", Interpolate::Mode::EASE_OUT}, {"EASE_INOUT", Interpolate::Mode::EASE_INOUT},
            {"EASE_INOUT2", Interpolate::Mode::EASE_INOUT2}, {"ACC_LINEAR", Interpolate::Mode::ACC_LINEAR},
            {"ACC_LINEAR_DEC", Interpolate::Mode::ACC_LINEAR_DEC}});
}

void Page_Travel::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    // Kept in a static as well, so the file's free helper reaches the avatar without a page
    // instance.
    pivotAvatarStatic = pivotAvatar;
    isTravelling = false;
}

void Page_Travel::DeactivatePage()
{
    CityController::SetEffects_CurrentCityTravelView();
    Page::DeactivatePage();
}

// Half the square root of the remaining distance, so the avatar slows towards the goal: 4 units
// left give 1, and 1 unit gives 0.5, before the limits apply. MinSpeed keeps the walk from
// stalling near the end. maxSpeed must not be below MinSpeed, as std::clamp requires.
float Page_Travel::SpeedFor(float remaining, float maxSpeed)
{
    return std::clamp(std::sqrt(std::max(remaining, 0.0f)) * 0.5f, MinSpeed, maxSpeed);
}

void Page_Travel::InitAvatar(const City& city)
{
    if (CharacterController* avatar = Avatar()) {
        avatar->PlaceAt(city.geopos);
        avatar->Object().SetActive(true);
    }
}

void Page_Travel::InitiateTravelSequence(City& city)
{
    City* departure = GameState::currentCity;
    // Returns before anything has changed, so a trip without a start costs nothing.
    if (!departure) {
        engine::Log::Warning("Page_Travel: no current city to travel from to " + city.Object().Name());
        return;
    }
    GameState::isPlaying = true;
    GeoManager::ReleaseGeoSpotsOfType(GeoSpot::Type::QSPOT);
    cityDeparture = departure;
    const Connection* connection = departure->GetConnectionTo(city);
    // Without a connection the trip is free, and its kilometres are worked out from the distance
    // below.
    if (connection)
        GameState::AddMoney(-connection->cost);
    cityDestination = &city;
    // The destination counts as the current city from the start of the walk; Arrive relies on
    // this. The departure is therefore stored first.
    GameState::SetCurrentCity(city);
    if (GameState::showConnections)
        ConnectionController::StartWebTransformation(true, 2);
    CharacterController* avatar = Avatar();
    if (avatar)
        avatar->radius = 0.1f;
    travelProgress = 0;
    const float dist = departure->geopos.GetDistTo(city.geopos);
    travelSpeed = dist > 0 ? SpeedFor(dist, DepartureMaxSpeed) : MinSpeed;
    departure->SetEffect(City::Effect::Clickable);
    Menu::SetState(Menu::State::Travel);
    if (avatar)
        avatar->Walk(0.5f);
    isTravelling = true;
    alreadyTravelledKM = 0;
    // A connection's own length takes precedence over the measured distance.
    travelDistanceKM = connection ? connection->km : int(std::lround(dist * Connection::KmPerUnit));
}

void Page_Travel::Tick()
{
    GlobeInteraction::PerformGlobeDragging(true);
    if (!isTravelling || !cityDeparture || !cityDestination)
        return;
    const float distance = cityDeparture->geopos.GetDistTo(cityDestination->geopos);
    // Two cities at one point: the walk is over before it began, and is worth nothing.
    if (distance <= 0) {
        travelProgress = 1;
        Arrive(0);
        return;
    }
    // Progress is a fraction of the way, so the step is divided by the distance: at speed 1 over 4
    // units, a frame of 0.5 seconds adds 0.125.
    travelSpeed = SpeedFor(distance * (1 - travelProgress), CruiseSpeed);
    travelProgress += engine::Time::deltaTime * travelSpeed / distance;
    BookKilometres();
    if (travelProgress < 1)
        Walk();
    else
        Arrive(distance);
}

// Booked from the progress, so the last frame may book a few kilometres past the connection's.
void Page_Travel::BookKilometres()
{
    // Rounds the running total and books the difference: at 200 km, going from progress 0.25 to
    // 0.26 books 52 - 50 = 2. Rounding each frame by itself would lose steps below half a
    // kilometre.
    const int k = int(std::lround(travelProgress * float(travelDistanceKM)));
    if (k > alreadyTravelledKM) {
        GameState::AddKilometers(k - alreadyTravelledKM);
        alreadyTravelledKM = k;
    }
}

void Page_Travel::Walk()
{
    // The easing shapes where the avatar appears, while speed and kilometres follow the plain
    // progress. The clamp keeps an eased value from overshooting either city.
    const float t = std::clamp(Interpolate::Apply(travelProgress, interpolate_mode, 0.5f), 0.0f, 1.0f);
    const GeoPos p = OnTheGround(GeoPos::LerpDirect(cityDeparture->geopos, cityDestination->geopos, t));
    CityController::EnableCurrentCitySpot(false);
    CharacterController* avatar = Avatar();
    if (avatar) {
        avatar->SetAnimSpeed(travelSpeed * AnimSpeedPerSpeed);
        avatar->PlaceAt(p);
        avatar->Object().SetActive(true);
    }
    if (auto* items = Hook<ItemTravelHooks>::Get())
        items->OnCityProximity(*cityDestination, p.GetDistTo(cityDestination->geopos));
    // Turns after PlaceAt, so the heading is taken from this frame's position.
    if (avatar)
        avatar->TurnTowards(cityDestination->geopos.GetWorldPos());
}

void Page_Travel::Arrive(float distance)
{
    // Cleared before the check for a city, so Tick stops the trip even when this method returns
    // early.
    isTravelling = false;
    GameState::distTravelled += int(distance * Connection::KmPerUnit);
    cityDeparture = nullptr;
    City* city = GameState::currentCity;
    if (!city)
        return;
    ++city->numVisits;
    // The flag lets the event go out on the first arrival in a region and not on later ones;
    // play_time is in whole minutes if the seconds are an integer.
    if (Region* region = city->region; region && !region->arrived) {
        region->arrived = true;
        Analytics::AddEvent("region_arrived", Analytics::SendEvent::ALWAYS, "region", region->Object().Name(),
            "play_time", GameState::secondsPlayed / 60);
    }
    CityController::EnableCurrentCitySpot(true);
    if (CharacterController* avatar = Avatar())
        avatar->Idle();
    PoofController::PlayCitySpotAnim(*city, "city_arrival", nullptr);
    SoundManager::PlaySound("SND_CITYSPOT_ARRIVAL");
    GameState::queuePrevCities.push_back(city);
    const GameSettings* settings = GameSettings::Instance();
    // With room for 3, a history of A, B, C becomes B, C, D after arriving in D. Missing settings
    // or a negative number count as 0, which empties the history.
    const size_t keep = settings ? size_t(std::max(settings->numPrevCitiesToStore, 0)) : 0;
    while (GameState::queuePrevCities.size() > keep)
        GameState::queuePrevCities.pop_front();
    Menu::SetState(Menu::State::CityArrival);
}

// Clears the static trip state too, so no city pointer or half-finished walk carries over to the
// next page.
void Page_Travel::Reset()
{
    instance = nullptr;
    cityDeparture = cityDestination = nullptr;
    travelProgress = 0;
    travelDistanceKM = alreadyTravelledKM = 0;
    isTravelling = false;
    travelSpeed = 0;
    pivotAvatarStatic = {};
}

void Page_Travel::OnRemoved()
{
    if (instance == this)
        Reset();
}

} // namespace game
