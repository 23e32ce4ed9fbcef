#include "world/WorldComponents.h"

#include "world/AchievementHooks.h"
#include "world/ArrivalCastHooks.h"
#include "world/AvatarHooks.h"
#include "world/BoothCharacterHooks.h"
#include "world/CameraFlightHooks.h"
#include "world/City.h"
#include "world/CityController.h"
#include "world/CityTimer.h"
#include "world/Connection.h"
#include "world/ConnectionController.h"
#include "world/CountryController.h"
#include "world/CutSceneHooks.h"
#include "world/EffectHooks.h"
#include "world/FuseHooks.h"
#include "world/GameEntryHooks.h"
#include "world/GeoManager.h"
#include "world/GeoPlacement.h"
#include "world/GeoSurface.h"
#include "world/HintPopupHooks.h"
#include "world/ItemHooks.h"
#include "world/ItemTravelHooks.h"
#include "world/MissionCharacterHooks.h"
#include "world/MissionListHooks.h"
#include "world/Objective.h"
#include "world/ObjectiveController.h"
#include "world/ObjectiveHooks.h"
#include "world/OccupantHooks.h"
#include "world/PlayerItemHooks.h"
#include "world/QuestionCardHooks.h"
#include "world/QuestionSpotHooks.h"
#include "world/QuestionSheetHooks.h"
#include "world/Region.h"
#include "world/RegionController.h"
#include "world/RegionLock.h"
#include "world/RegionUnlockHooks.h"
#include "world/RoundCeremonyHooks.h"
#include "world/SightController.h"
#include "world/SkyPrizeHooks.h"
#include "world/SpeechBubbleHooks.h"
#include "world/StarHooks.h"
#include "world/SunHooks.h"
#include "world/TravelBoardHooks.h"
#include "world/TrunkHooks.h"
#include "world/WalkerHooks.h"
#include "world/Wonder.h"
#include "world/WonderController.h"
#include "world/WorldReset.h"
#include "world/WorldSaveReader.h"
#include "world/WorldSaveWriter.h"

#include "core/BoardHooks.h"
#include "core/CoreHooks.h"
#include "core/Hook.h"
#include "core/Menu.h"
#include "core/WorldHooks.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

#include <string>

namespace game {

namespace {

using WorldFaces = FaceList<EffectHooks, FuseHooks, OccupantHooks, QuestionSheetHooks, TravelBoardHooks, ItemHooks,
    ObjectiveHooks, CameraFlightHooks, SunHooks, HintPopupHooks, CutSceneHooks, TrunkHooks, MissionListHooks,
    RegionUnlockHooks, SpeechBubbleHooks, AchievementHooks, AvatarHooks, SkyPrizeHooks, StarHooks, GameEntryHooks,
    BoothCharacterHooks, WalkerHooks, QuestionCardHooks, RoundCeremonyHooks, ArrivalCastHooks, PlayerItemHooks,
    ItemTravelHooks, MissionCharacterHooks, QuestionSpotHooks>;

class World final : public WorldHooks {
public:
    std::string CityName(const City& city) override { return city.Object().Name(); }
    City* FindCity(std::string_view name) override { return CityController::FindCityByName(name); }
    City* FirstCity() override { return CityController::listCities.empty() ? nullptr : CityController::listCities.front(); }
    City* FirstNeighbour(const City& city) override
    {
        if (city.connections.empty())
            return nullptr;
        const Connection& first = *city.connections.front();
        return first.city1 == &city ? first.city2 : first.city1;
    }
    float Longitude(const City& city) override { return city.geopos.longitude; }
    void SetCurrentCountry(const City& city) override
    {
        if (CountryController* countries = CountryController::Instance())
            countries->SetCurrentCountry(city);
    }
};

class Board final : public BoardHooks {
public:
    void AllCityLooksOff() override { CityController::SetAllCityEffectsExcept(nullptr, City::Effect::Off); }
    void FadeWebOut(float speed) override { ConnectionController::StartWebTransformation(false, speed); }
    void SnapWebToTarget() override { ConnectionController::SnapWebToTarget(); }
};

World world;
Board board;

} // namespace

void RegisterWorldComponents()
{
    engine::ComponentRegistry::Register<City>("City");
    engine::ComponentRegistry::Register<CityController>("CityController");
    engine::ComponentRegistry::Register<CityTimer>("CityTimer");
    engine::ComponentRegistry::Register<Connection>("Connection");
    engine::ComponentRegistry::Register<ConnectionController>("ConnectionController");
    engine::ComponentRegistry::Register<CountryController>("CountryController");
    engine::ComponentRegistry::Register<GeoPlacement>("GeoPlacement");
    engine::ComponentRegistry::Register<GeoSurface>("GeoSurface");
    engine::ComponentRegistry::Register<Objective>("Objective");
    engine::ComponentRegistry::Register<ObjectiveController>("ObjectiveController");
    engine::ComponentRegistry::Register<Region>("Region");
    engine::ComponentRegistry::Register<RegionController>("RegionController");
    engine::ComponentRegistry::Register<RegionLock>("RegionLock");
    engine::ComponentRegistry::Register<SightController>("SightController");
    engine::ComponentRegistry::Register<Wonder>("Wonder");
    engine::ComponentRegistry::Register<WonderController>("WonderController");
    // The sheets load in the menu's fixed order: the ground is cleared first, then regions, cities, the
    // connections between them, the sights, and the souvenirs, which stand at a city or a sight.
    Menu::SetSheetLoader(Menu::Sheet::GeoSpots, &GeoManager::ReleaseAllGeoSpots);
    Menu::SetSheetLoader(Menu::Sheet::Regions, &RegionController::LoadFromCSV);
    Menu::SetSheetLoader(Menu::Sheet::Cities, &CityController::LoadFromCSV);
    Menu::SetSheetLoader(Menu::Sheet::Connections, &ConnectionController::LoadFromCSV);
    Hook<WorldHooks>::Set(&world);
    Hook<BoardHooks>::Set(&board);
    Menu::SetSheetLoader(Menu::Sheet::Sights, &SightController::LoadFromCSV);
    Menu::SetSheetLoader(Menu::Sheet::Souvenirs, &WonderController::LoadFromCSV);
    WorldSaveWriter::Register();
    WorldSaveReader::Register();
    WorldReset::Register();
    CoreHooks::Declare(&WorldFaces::AddEmpty, &WorldFaces::Reset);
}

} // namespace game
