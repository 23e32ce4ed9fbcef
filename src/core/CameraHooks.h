#pragma once

#include "core/Interpolate.h"

#include <optional>

namespace game {

// What the menu and the world ask of the globe camera.
class CameraHooks {
public:
    static constexpr const char* Name = "CameraHooks";
    virtual ~CameraHooks() = default;

    // The camera is below space altitude, so the game board is shown.
    virtual bool IsGameBoardActive() = 0;
    // A camera glide runs.
    virtual bool IsLerping() = 0;
    // Places the camera for the current screen size.
    virtual void UpdateCameraPos() = 0;
    // The game-state interface (city names, status) is hidden for a camera shot.
    virtual bool HideGameStateUIOverride() = 0;
    // The camera's height over the globe's surface; empty while no camera controller exists.
    virtual std::optional<float> Altitude() = 0;

    // Where the camera looks down from: degrees and height over the surface.
    struct GeoPoint {
        float longitude = 0;
        float latitude = 0;
        float altitude = 0;
    };
    // The camera controller and its main camera both exist.
    virtual bool Exists() = 0;
    // Empty while no camera controller exists.
    virtual std::optional<GeoPoint> GeoPosition() = 0;
    // Writes the camera's position; ApplyFocusToGlobe puts the rig there.
    virtual void SetGeoPosition(GeoPoint point) = 0;
    virtual void FlyTo(GeoPoint target, float seconds, Interpolate::Mode mode) = 0;
    virtual void ApplyFocusToGlobe() = 0;
    // Flies back to the current city.
    virtual void CenterCameraOnPlayer() = 0;
    virtual void SetSolarLongitude(float longitude) = 0;
};

} // namespace game
