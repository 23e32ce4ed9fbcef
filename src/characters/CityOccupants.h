#pragma once

#include "world/OccupantHooks.h"

namespace game {

// Which item or character stands in each city, and whether a taxi errand hides the city names.
class CityOccupants final : public OccupantHooks {
public:
    void AssignOccupants(const std::vector<City*>& cities) override;
    bool StandsIn(const Collectible& occupant, const City& city) override;
    bool IsTaxiErrandRunning(bool walking) override;
};

} // namespace game
