#pragma once

#include "world/GeoPos.h"

#include "core/Interpolate.h"

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Camera;
class FieldReader;
class Material;
class Node;
class SceneObject;
}

namespace game {

// The rig of five nested nodes that looks down at the globe from a geographic position, the glides of
// its channels and the sun's turn. Other code moves the camera through the static operations, or writes
// the public channels and then updates the rig itself.
class CameraController : public engine::Component {
public:
    using Mode = Interpolate::Mode;

    // One frame of a camera recording: pos and rot (Euler degrees) place the main camera in the world.
    struct PivotAnimFrame {
        float time = 0;
        engine::Vec3 pos {0, 0, 0};
        engine::Vec3 rot {0, 0, 0};
        GeoPos geopos;
        float bearing = 0;
    };

    engine::Handle<engine::SceneObject> pivotCameraCenter;
    engine::Handle<engine::SceneObject> pivotCameraGround;
    engine::Handle<engine::SceneObject> pivotCameraGeoPos;
    engine::Handle<engine::SceneObject> pivotCameraOffset;
    engine::Handle<engine::SceneObject> pivotCameraGimbal;
    engine::Handle<engine::SceneObject> pivotDayCycle;
    std::shared_ptr<engine::Material> materialAtmosphere;
    engine::Rgba colorOriginal;
    float secondsPerDay = 120;

    float rumbleAmount = 0;
    float rumbleFrequency = 0;
    float rumbleTime = 0;
    float rumbleTimer = 0;

    GeoPos cameraGeoPos;
    engine::Vec2 cameraTilt {0, 0};
    engine::Vec2 cameraGimbal {0, 0};
    float cameraBanking = 0;
    float cameraTiltOffset = 0;
    float cameraBearing = 0;
    float solarLongitude = 0;
    bool manualTilt = false;
    bool manualControls = false;

    std::vector<PivotAnimFrame> animFrames;
    float animTimer = 0;
    int animFrame = 0;
    float playbackSpeed = 1;

    static inline CameraController* instance = nullptr;
    static inline engine::Handle<engine::Camera> mainCamera;
    static inline bool cameraSinus = true;
    static inline float polarLongitude = 0;
    static inline engine::Vec2 defaultCameraTilt {0, -48};
    static inline float defaultGlobeViewAltitude = 11;
    static constexpr float earth_radius = 6;
    // The main camera's occluder, against the globe's radius (see OnBegin).
    static constexpr float OccluderShrink = 0.995f;
    static inline bool hideGameStateUIOverride = false;
    static inline bool playFlyAnim = false;

    static inline GeoPos posDeparture, posDestination;
    static inline Interpolate interpolateGeoPos;
    static inline float polarLongitudeDeparture = 0, polarLongitudeDestination = 0;
    static inline Interpolate interpolatePolarLongitude;
    static inline engine::Vec2 tiltDeparture {0, 0}, tiltDestination {0, 0};
    static inline Interpolate interpolateTilt;
    static inline float tiltOffsetDeparture = 0, tiltOffsetDestination = 0;
    static inline Interpolate interpolateTiltOffset;
    static inline engine::Vec2 gimbalDeparture {0, 0}, gimbalDestination {0, 0};
    static inline Interpolate interpolateGimbal;
    static inline float bearingDeparture = 0, bearingDestination = 0;
    static inline Interpolate interpolateBearing;
    static inline float solarLongitudeDeparture = 0, solarLongitudeDestination = 0;
    static inline Interpolate interpolateSolarLongitude;

    static void SetGeoPos(const GeoPos& target);
    static void StartLerp(const GeoPos& target, float tilt_x, float tilt_y, float bearing, float time, Mode mode);
    static void StartGeoPosLerp(const GeoPos& target, float time, Mode mode);
    // The time is the flight time to target times time_factor; returns it.
    static float StartGeoPosLerp(const GeoPos& target, Mode ease, float time_factor);
    // To target's longitude and lattitude at altitude 2.
    static float StartDefaultGeoPosLerp(const GeoPos& target);
    static float GetTimeToTarget(const GeoPos& target);
    static void StartTiltLerp(float tilt_x, float tilt_y, float time, Mode mode);
    static void StartTiltOffsetLerp(float tilt_offset_y, float time, Mode mode);
    static void StartGimbalLerp(float gimbal_x, float gimbal_y, float time, Mode mode);
    // Plain numbers, no wrapping: from 350 to 10 the view turns back through 180.
    static void StartBearingLerp(float bearing, float time, Mode mode);
    static void StartPolarLongitudeLerp(float longitude, float time, Mode mode);
    // The short way round; the sun's drift waits while it runs.
    static void StartSolarLongitudeLerp(float longitude, float time, Mode mode);
    static void StartRumble(float amount, float frequency, float time);
    // The tilt-offset and solar glides do not count.
    static bool IsLerping();
    // Leaves the tilt-offset, polar and solar glides running.
    static void Stop();

    static bool IsInSpace();
    static bool IsGameBoardActive();
    static bool IsHUDActive();
    static engine::Vec2 FindTiltFromAltitude(float altitude);

    static void ApplyFocusToGlobe();
    static void UpdateCameraPos();
    // A drag in degrees; the poles are a soft stop.
    static void ApplyDragging(engine::Vec2 delta);
    // Flies back to the current city; returns the flight time.
    static float CenterCameraOnPlayer();

    // Freezes the rig and plays the file's frames from seconds_offset on, at speed.
    void PlayCameraRecording(const std::string& file_name, float seconds_offset, float speed);
    bool IsPlayingCameraRecording() const { return playFlyAnim; }
    void ApplyCameraPositionFromPivot(const engine::Node&) {}

    void ReadFields(engine::FieldReader& f) override;

    static void Reset();

protected:
    void OnBegin() override;
    void Tick() override;
    void OnRemoved() override;
    void OnAppQuit() override;

private:
    // The main camera's place under the gimbal, given back when a recording ends.
    struct CameraPose {
        engine::Vec3 position;
        engine::Quat rotation;
    };

    void AdvanceRecording(float dt);
    void ShowRecordedFrame(const PivotAnimFrame& frame);
    void EndRecording();
    void DriftSun(float dt);
    void SteerHelicopter(float dt);
    static void StopAllGlides();

    std::optional<CameraPose> poseBeforeRecording;
};

} // namespace game
