#pragma once

namespace engine {
class SceneObject;
}

namespace game {

class City;

// What the travel board and the walk ask of the items standing at cities.
class ItemTravelHooks {
public:
    static constexpr const char* Name = "ItemTravelHooks";
    virtual ~ItemTravelHooks() = default;

    // The city of the item whose pivot is given; null when the pivot is no item's.
    virtual City* CityOfItemAt(const engine::SceneObject& pivot) = 0;
    // The walker is dist globe units from the city: an item waiting there may be picked up.
    virtual void OnCityProximity(City& city, float dist) = 0;
};

} // namespace game
