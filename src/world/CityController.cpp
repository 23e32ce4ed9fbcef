/*
 * Builds the cities from a sheet into one static list, and the searches, totals and effect changes
 * all walk that list. LoadFromCSV also sets the instance that City takes its materials from, and
 * it needs the regions in place first, as each row looks its region up by name. After that, Tick
 * gives each city an effect from its connection to the current city, runs the bump over the
 * clickable ones, checks one timer, updates the labels and has the occupants assigned anew.
 */
#include "world/CityController.h"

#include "world/Connection.h"
#include "world/OccupantHooks.h"
#include "world/RegionController.h"
#include "world/TravelBoardHooks.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/SheetReader.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

namespace game {

namespace {

constexpr float BumpSeconds = 0.5f;
// Beats added to each bump cycle, in which no city is due, so that the ring pauses before it
// starts over.
constexpr int QuietBeats = 3;

// A position cut short would put its city at the zero point without a word.
bool HoldsTwoNumbers(std::string_view cell)
{
    int parts = 0;
    size_t at = 0;
    while (at < cell.size()) {
        const size_t end = std::min(cell.find_first_of(" ,", at), cell.size());
        parts += end > at;
        at = end + 1;
    }
    return parts >= 2;
}
// A city at this distance or farther is not taken as a match by FindCityByGeoPos.
constexpr float NearestCityLimit = 1000;

City* Destination()
{
    auto* board = Hook<TravelBoardHooks>::Get();
    return board && board->IsBuyButtonEnabled() ? board->CityDestination() : nullptr;
}

// The line to the current city is at full view, or turning to it.
bool Reachable(const Connection& c) { return c.step < 2 || (c.step == 2 && c.target_step == 1 && c.progress > 0.5f); }

} // namespace

CityController* CityController::instance = nullptr;
std::vector<City*> CityController::listCities;
bool CityController::showCityNames = true;
int CityController::idxNextCityToCheck = 0;

void CityController::ReadFields(engine::FieldReader& f)
{
    // The template is held as a name, which LoadFromCSV hands to Resources for each row.
    f.Read("objCitySpotOrig", objCitySpotOrig);
    f.Ref("pivotCitiesRoot", pivotCitiesRoot);
    f.Ref("animCitySpot", animCitySpot);
    matSpotNormal = Utils::ReadMaterial(f, "matSpotNormal");
    matSpotRed = Utils::ReadMaterial(f, "matSpotRed");
    matSpotYellow = Utils::ReadMaterial(f, "matSpotYellow");
    matBeamNormal = Utils::ReadMaterial(f, "matBeamNormal");
    matBeamYellow = Utils::ReadMaterial(f, "matBeamYellow");
    matGlowNormal = Utils::ReadMaterial(f, "matGlowNormal");
    matGlowRed = Utils::ReadMaterial(f, "matGlowRed");
    matGlowYellow = Utils::ReadMaterial(f, "matGlowYellow");
}

void CityController::OnBegin()
{
    if (animCitySpot) {
        animCitySpot->Play(); // its clip loops
        animCitySpot->Object().SetActive(false);
    }
    // Labels count as shown at the start, so UpdateCityNames plays nothing until they have to be
    // hidden.
    showingCityNames = true;
}

// The check keeps a controller that has already taken over as instance from being dropped when an
// older one goes.
void CityController::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

// Does nothing while the list holds cities, so a reload needs Clear or Reset first.
void CityController::LoadFromCSV()
{
    if (!listCities.empty())
        return;
    const auto found = engine::Runtime::Get().FindObjectsOfType<CityController>(true);
    instance = found.empty() ? nullptr : found.front();
    if (!instance) {
        engine::Log::Error("No city controller in the loaded scenes: the cities are not built");
        return;
    }
    // Children already under the root are removed, so that only cities from the sheet remain
    // there.
    if (instance->pivotCitiesRoot)
        for (engine::Node* child : instance->pivotCitiesRoot->GetNode().Children())
            engine::SceneObject::Destroy(child->Object());
    auto sheet = SheetReader::Open(SheetPath);
    if (!sheet)
        return;
    engine::Node* root = instance->pivotCitiesRoot ? &instance->pivotCitiesRoot->GetNode() : nullptr;
    // Reading ends at the end of the sheet or at a row whose first cell is "OUT"; rows below that
    // are ignored.
    while (sheet->ReadRow() && sheet->Cell(0) != "OUT") {
        engine::SceneObject* spot = engine::Resources::Instantiate(instance->objCitySpotOrig, root);
        if (!spot || !spot->GetComponent<City>()) {
            engine::Log::Error("The city spot template '" + instance->objCitySpotOrig + "' has no City");
            // The load stops here, since each further row would use the same template.
            return;
        }
        instance->Build(*spot, *sheet);
    }
}

void CityController::Build(engine::SceneObject& spot, const SheetReader& row)
{
    City& city = *spot.GetComponent<City>();
    // The ready time starts at now, so a new city has no cooldown to sit out.
    city.timeWhenReadyAgain = engine::WallClock::Now();
    spot.SetName(std::string(Utils::Trim(row.Cell(0))));
    // Matches the effect Off that a city starts with. SetEffect switches the object on when it
    // leaves Off.
    spot.SetActive(false);
    city.connections.clear();
    listCities.push_back(&city);
    city.numRoundsAvailable = Utils::ParseIntWithDefault(row.Cell(4), 2);
    city.country = std::string(row.Cell(7));
    const std::string regionName(row.Cell(1));
    city.region = RegionController::FindRegion(regionName);
    // An empty region cell passes without a message. A city left without a region counts as locked
    // and stays Off on the board.
    if (!regionName.empty() && !city.region)
        engine::Log::Error("Unknown region '" + regionName + "' in cities.csv line " + std::to_string(row.Line()));
    city.unlocked = true;
    // A bad position is reported but the city is still built, so the list keeps an entry for the
    // row.
    if (!HoldsTwoNumbers(row.Cell(8)))
        engine::Log::Error("City '" + spot.Name() + "' in data/cities.csv line " + std::to_string(row.Line()) +
            " has no position of latitude and longitude: '" + std::string(row.Cell(8)) + "'");
    city.geopos = GeoPos::Parse(row.Cell(8));
    // Has to follow Parse, which replaces the whole position, and come before the placement below,
    // which is worked out from it.
    city.geopos.altitude = Utils::ParseFloatWithDefault(row.Cell(3), 0);
    spot.GetNode().SetLocalPosition(city.geopos.GetEuclidianPos());
    spot.GetNode().SetLocalRotation(city.geopos.GetOrientation());
}

// Ignores case; if two cities share a name, the one higher up in the sheet is found.
City* CityController::FindCityByName(std::string_view name)
{
    for (City* city : listCities)
        if (Utils::EqualsIgnoreCase(city->Object().Name(), name))
            return city;
    return nullptr;
}

void CityController::Clear()
{
    // The list is emptied before the objects go, so no search returns a city that is being
    // destroyed. The instance stays for the next load.
    listCities.clear();
    if (instance && instance->pivotCitiesRoot)
        for (engine::Node* child : instance->pivotCitiesRoot->GetNode().Children())
            engine::SceneObject::Destroy(child->Object());
}

City* CityController::FindCityByPivot(const engine::SceneObject& pivot)
{
    for (City* city : listCities)
        if (&city->Object() == &pivot)
            return city;
    return nullptr;
}

City* CityController::FindCityByGeoPos(const GeoPos& pos)
{
    const engine::Vec3 point = pos.GetEuclidianPos();
    City* nearest = nullptr;
    float best = NearestCityLimit;
    for (City* city : listCities) {
        // Compared in the root's local space, because Build placed the cities there with the same
        // conversion. At equal distance the earlier city stays.
        const float d = engine::math::Distance(city->GetNode().LocalPosition(), point);
        if (d < best) {
            best = d;
            nearest = city;
        }
    }
    return nearest;
}

// Returns the first city in list order whose centre lies within maxDist of the ray through the
// screen point, which need not be the closest one. The distance is in world units, not pixels.
City* CityController::FindCityByScreenPos(engine::Vec2 screenPos, float maxDist)
{
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return nullptr;
    const engine::Ray ray = camera->ScreenPointToRay(screenPos);
    for (City* city : listCities) {
        const engine::Vec3 p = city->GetNode().Position();
        // The direction from the globe's centre to the city serves as its surface normal, which
        // assumes a globe centred at the origin.
        if (engine::math::Dot(p, ray.direction) >= 0)
            continue; // on the far side of the globe
        // The part of the offset that runs along the ray. What is left after taking it away is the
        // distance at a right angle: an offset of (3, 0.1, 0) to a ray along x leaves 0.1.
        const engine::Vec3 along = ray.direction * engine::math::Dot(p - ray.origin, ray.direction);
        if (engine::math::Length(p - ray.origin - along) < maxDist)
            return city;
    }
    return nullptr;
}

int CityController::CountTotalCityTiers()
{
    int total = 0;
    for (const City* city : listCities)
        total += city->numCompletedRounds;
    return total;
}

int CityController::CountTotalAnsweredQuestions()
{
    int total = 0;
    // Progress is -1 after the last round, hence the floor at 0: two completed rounds give 10, and
    // with three more answers 13.
    for (const City* city : listCities)
        total += city->numCompletedRounds * City::QuestionsPerRound + std::max(city->progressInRound, 0);
    return total;
}

void CityController::Translate()
{
    for (City* city : listCities)
        city->RefreshName();
}

// Tick repeats this while city spots are shown, so an effect set elsewhere holds only until the
// next run. The region test comes first, so even the current city is Off in a locked region.
void CityController::SetEffects_CurrentCityTravelView()
{
    City* current = GameState::currentCity;
    for (City* city : listCities) {
        if (city->IsRegionLocked()) {
            city->SetEffect(City::Effect::Off);
        } else if (city == current) {
            if (city->unlocked && instance && instance->animCitySpot) {
                engine::Node& marker = instance->animCitySpot->GetNode();
                marker.SetPosition(city->GetNode().Position());
                marker.SetRotation(city->GetNode().Rotation());
                marker.Object().SetActive(false);
            }
            city->SetEffect(City::Effect::Selected);
        } else {
            // Without a current city there is no connection to look up, and all cities in unlocked
            // regions become Normal.
            const Connection* c = current ? city->GetConnectionTo(*current) : nullptr;
            const bool reachable = c && Reachable(*c);
            const bool pressed = reachable && selectedCity == city;
            city->SetEffect(pressed ? City::Effect::Pressed : reachable ? City::Effect::Clickable : City::Effect::Normal);
        }
    }
}

// The exception keeps the effect it has; null applies the effect to all cities. Locked regions
// stay Off whatever is asked.
void CityController::SetAllCityEffectsExcept(const City* cityException, City::Effect effect)
{
    for (City* city : listCities)
        if (city != cityException)
            city->SetEffect(city->IsRegionLocked() ? City::Effect::Off : effect);
}

void CityController::StopAllCityEffectsExcept(const City* cityException)
{
    SetAllCityEffectsExcept(cityException, City::Effect::Normal);
}

void CityController::EnableCurrentCitySpot(bool)
{
    // The animated marker is never shown, whatever is asked.
    if (instance && instance->animCitySpot)
        instance->animCitySpot->Object().SetActive(false);
}

void CityController::InvalidateAllPrecalculatedRoutes()
{
    for (City* city : listCities)
        city->InvalidatePrecalculatedRoutes();
}

// Expects the effects of this frame to be set, since it picks the cities by Clickable.
void CityController::ApplyCityEffects(float dt)
{
    const City* current = GameState::currentCity;
    if (!current)
        return;
    bumpTimer += dt;
    bool bump = false;
    if (bumpTimer > BumpSeconds) {
        // With four connections the index runs from 0 to 6, and beats without a clickable city at
        // that index pass quietly. The added beats also keep the divisor above zero for a city
        // without connections.
        bumpIndex = (bumpIndex + 1) % (int(current->connections.size()) + QuietBeats);
        bumpTimer = 0;
        bump = true;
    }
    const City* destination = Destination();
    int counted = 0;
    for (City* city : listCities) {
        if (city->GetEffect() != City::Effect::Clickable || city == destination)
            continue;
        // City::ApplyLook hides the ring for Normal and Selected but does not show it for
        // Clickable, so it is turned on here.
        city->ShowBump(true);
        // The index counts only cities that pass the test above, so the bump moves from one to the
        // next without gaps.
        if (bump && counted == bumpIndex)
            city->Bump();
        ++counted;
    }
}

void CityController::Tick()
{
    if (Menu::IsActionAllowed(Menu::Action::UPDATE_CITYSPOT)) {
        if (GameState::showCitySpots)
            SetEffects_CurrentCityTravelView();
        ApplyCityEffects(engine::Time::deltaTime);
    }
    CheckNextTimer();
    UpdateCityNames();
    // Occupants are worked out from nothing each frame, so a city someone has left does not keep
    // its old one. A value stored in collectible elsewhere does not last beyond this loop.
    for (City* city : listCities)
        city->collectible = nullptr;
    if (auto* occupants = Hook<OccupantHooks>::Get())
        occupants->AssignOccupants(listCities);
}

// One city per frame keeps the cost flat: with 120 cities at 60 frames a second, each is checked
// about every two seconds. The remainder also brings the index back into range if the list has
// become shorter.
void CityController::CheckNextTimer()
{
    if (listCities.empty())
        return;
    idxNextCityToCheck = (idxNextCityToCheck + 1) % int(listCities.size());
    listCities[size_t(idxNextCityToCheck)]->UpdateTimer();
}

void CityController::UpdateCityNames()
{
    auto* occupants = Hook<OccupantHooks>::Get();
    showCityNames = !(occupants && occupants->IsTaxiErrandRunning(Menu::IsState(Menu::State::Travel)));
    // The clips are queued only when the state changes; otherwise each frame would add another.
    if (showCityNames == showingCityNames)
        return;
    for (City* city : listCities)
        city->ShowCityNames(showCityNames);
    showingCityNames = showCityNames;
}

// Forgets the cities without destroying their objects, which is what Clear does.
void CityController::Reset()
{
    instance = nullptr;
    listCities.clear();
    showCityNames = true;
    idxNextCityToCheck = 0;
    selectedCity = {};
}

} // namespace game
