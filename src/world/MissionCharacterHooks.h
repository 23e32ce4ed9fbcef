#pragma once

namespace game {

class City;

// What the travel asks of the mission characters when the player leaves a city.
class MissionCharacterHooks {
public:
    static constexpr const char* Name = "MissionCharacterHooks";
    virtual ~MissionCharacterHooks() = default;

    // Every character parked at the city that is not asleep goes back to idle.
    virtual void ParkedCharactersToIdle(City& city) = 0;
    // The player is leaving for the destination.
    virtual void OnCityDeparture(City& destination) = 0;
};

} // namespace game
