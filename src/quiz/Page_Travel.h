#pragma once

#include "core/Interpolate.h"
#include "core/Page.h"

#include "engine/base/Handle.h"

namespace game {

class CharacterController;
class City;

// The walk: carries the avatar from the city it left to the city whose ticket was bought, along the
// great circle on the globe's surface, books the kilometres as it goes and hands over to the arrival
// checks. Everything is settled at departure: the coins, the new current city, the quiz city.
class Page_Travel : public Page {
public:
    // Globe units per second.
    static constexpr float MinSpeed = 0.5f;
    static constexpr float CruiseSpeed = 1.5f;
    static constexpr float DepartureMaxSpeed = 2;
    // The avatar's walk clip runs this much faster than the walk itself.
    static constexpr float AnimSpeedPerSpeed = 2.25f;

    engine::Handle<CharacterController> pivotAvatar;
    Interpolate::Mode interpolate_mode = Interpolate::Mode::LINEAR;

    static inline Page_Travel* instance = nullptr;
    // The city left; null when no walk runs.
    static inline City* cityDeparture = nullptr;
    static inline City* cityDestination = nullptr;
    // 0 to 1, a little beyond on the last frame.
    static inline float travelProgress = 0;
    static inline int travelDistanceKM = 0;
    static inline int alreadyTravelledKM = 0;
    static inline bool isTravelling = false;
    static inline float travelSpeed = 0;
    static inline engine::Handle<CharacterController> pivotAvatarStatic;

    // Pays the connection, makes the destination the current city and starts the walk. Affordability is
    // the caller's test.
    static void InitiateTravelSequence(City& city);
    // The avatar stands on the city.
    static void InitAvatar(const City& city);
    static bool IsTravelling() { return isTravelling; }
    // The speed with `remaining` globe units to go, never below MinSpeed nor above maxSpeed.
    static float SpeedFor(float remaining, float maxSpeed);
    static void Reset();

    void InitSelf() override;
    void DeactivatePage() override;
    void ReadFields(engine::FieldReader& fields) override;

protected:
    void Tick() override;
    void OnRemoved() override;

private:
    void Walk();
    void BookKilometres();
    void Arrive(float distance);
};

} // namespace game
