#pragma once

#include <string>
#include <string_view>

namespace game {

class City;

// What the game state asks of the world model about cities and countries.
class WorldHooks {
public:
    static constexpr const char* Name = "WorldHooks";
    virtual ~WorldHooks() = default;

    virtual std::string CityName(const City& city) = 0;
    // Makes the country the city lies in the current country.
    virtual void SetCurrentCountry(const City& city) = 0;
    // Null when no city has that name.
    virtual City* FindCity(std::string_view name) = 0;
    // The first city of the sheet; null when there is none.
    virtual City* FirstCity() = 0;
    // The other end of the city's first connection; null without one.
    virtual City* FirstNeighbour(const City& city) = 0;
    // In degrees, east positive.
    virtual float Longitude(const City& city) = 0;
};

} // namespace game
