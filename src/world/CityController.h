#pragma once

#include "world/City.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animation;
class Material;
class SceneObject;
}

namespace game {

class SheetReader;

// Owns the cities: builds them from "data/cities", finds them, chooses their looks on the board, cycles
// the bump over the reachable ones, checks one round timer per frame and works out who stands where.
class CityController : public engine::Component {
public:
    static constexpr std::string_view SheetPath = "data/cities";

    static CityController* instance;
    static std::vector<City*> listCities;
    static bool showCityNames;
    // The city held down on the board: its spot shows pressed.
    static inline engine::Handle<City> selectedCity;
    static int idxNextCityToCheck;

    std::shared_ptr<engine::Material> matSpotNormal, matSpotRed, matSpotYellow;
    std::shared_ptr<engine::Material> matBeamNormal, matBeamYellow;
    std::shared_ptr<engine::Material> matGlowNormal, matGlowRed, matGlowYellow;

    static void LoadFromCSV();
    static City* FindCityByName(std::string_view name);
    static void Clear();
    static City* FindCityByPivot(const engine::SceneObject& pivot);
    static City* FindCityByGeoPos(const GeoPos& pos);
    static City* FindCityByScreenPos(engine::Vec2 screenPos, float maxDist);
    static int CountTotalCityTiers();
    static int CountTotalAnsweredQuestions();
    static void Translate();
    static void SetEffects_CurrentCityTravelView();
    static void SetAllCityEffectsExcept(const City* cityException, City::Effect effect);
    static void StopAllCityEffectsExcept(const City* cityException);
    static void EnableCurrentCitySpot(bool enable);
    static void InvalidateAllPrecalculatedRoutes();
    static void Reset();

    void ApplyCityEffects(float dt);

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override;
    void OnRemoved() override;

private:
    void Build(engine::SceneObject& spot, const SheetReader& row);
    void CheckNextTimer();
    void UpdateCityNames();

    std::string objCitySpotOrig;
    engine::Handle<engine::SceneObject> pivotCitiesRoot;
    engine::Handle<engine::Animation> animCitySpot;
    float bumpTimer = 0;
    int bumpIndex = 0;
    bool showingCityNames = true;
};

} // namespace game
