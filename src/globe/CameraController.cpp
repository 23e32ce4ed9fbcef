/*
 * Keeps the camera's focus on the globe as a set of channels (position, tilt, gimbal, bearing and
 * sun longitude) and turns them into transforms of pivot nodes. The start functions store a
 * departure and a destination and arm a glide; Tick steps the glides, writes the channels and then
 * calls ApplyFocusToGlobe once for them. The glides and their end values are shared statics, while
 * the channels belong to the current instance, so OnBegin has to run before such a channel can be
 * moved. A recording drives the camera node directly, and manualControls holds the pivots still
 * until it ends.
 */
#include "globe/CameraController.h"

#include "globe/InputController.h"

#include "world/City.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/Menu.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/platform/ByteReader.h"
#include "engine/platform/FileSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// Below this latitude the view turns by polarLongitude instead of the position's own longitude.
// There is no such case at the north pole.
constexpr float PolarLattitude = -89;
const Vec2 LowestTilt(0, -60);
// Two 32-bit integers, the frame count and one that is skipped.
constexpr size_t RecordingHeader = 8;
// Twelve floats: time, three vectors of three, bearing, and one that is read and dropped.
constexpr size_t RecordingFrameSize = 48;
// Far longer than any fly-by the game records.
constexpr float MaxRecordingSeconds = 3600;

Quat Rx(float degrees) { return engine::math::AngleAxis(degrees, Vec3(1, 0, 0)); }
Quat Ry(float degrees) { return engine::math::AngleAxis(degrees, Vec3(0, 1, 0)); }
Quat Rz(float degrees) { return engine::math::AngleAxis(degrees, Vec3(0, 0, 1)); }

engine::Node* NodeOf(const engine::Handle<engine::SceneObject>& object)
{
    engine::SceneObject* o = object.Get();
    return o ? &o->GetNode() : nullptr;
}

// Steps one glide and writes its value; true when it ran this frame, its last frame included. The blends
// clamp the eased fraction, so an overshooting ease holds at the destination.
template <class T, class Blend>
bool Advance(Interpolate& glide, const T& from, const T& to, T& value, float dt, Blend blend)
{
    if (!glide.IsActive())
        return false;
    // Once Step reports the end, the destination itself is written, so no rounding from the blend
    // remains in the channel.
    value = glide.Step(dt) ? blend(from, to, glide.Get()) : to;
    return true;
}

float LerpFloat(float a, float b, float t) { return engine::math::Lerp(a, b, t); }
Vec2 LerpVec2(Vec2 a, Vec2 b, float t) { return engine::math::Lerp(a, b, t); }

Vec3 ReadVec3(engine::ByteReader& reader)
{
    // Separate statements fix the reading order; C++ leaves the order of evaluating function
    // arguments open.
    const float x = reader.ReadFloat();
    const float y = reader.ReadFloat();
    const float z = reader.ReadFloat();
    return Vec3(x, y, z);
}

CameraController::PivotAnimFrame ReadFrame(engine::ByteReader& reader)
{
    CameraController::PivotAnimFrame frame;
    frame.time = reader.ReadFloat();
    frame.pos = ReadVec3(reader);
    frame.rot = ReadVec3(reader);
    const Vec3 geo = ReadVec3(reader);
    // The recording stores the first two values in the opposite order to the constructor's.
    frame.geopos = GeoPos(geo.y, geo.x, geo.z);
    frame.bearing = reader.ReadFloat();
    // Skips the frame's last float so that the next frame starts at the right byte.
    reader.ReadFloat();
    return frame;
}

// The frames at or after offset, timed from the first of them; none from a file shorter than its count.
std::vector<CameraController::PivotAnimFrame> ReadRecording(const std::string& fileName, float offset)
{
    std::vector<CameraController::PivotAnimFrame> frames;
    const auto bytes = engine::FileSystem::ReadAllBytes(fileName);
    if (!bytes) {
        engine::Log::Warning("Camera recording '" + fileName + "' could not be read");
        return frames;
    }
    engine::ByteReader reader(*bytes);
    const int32_t count = reader.ReadInt32();
    reader.ReadInt32();
    if (count < 1)
        return frames;
    // Checked before a frame is read, so a count larger than the data ends here. The count is at
    // least 1 by now, which makes the unsigned conversion sound.
    if (reader.Size() < RecordingHeader + RecordingFrameSize * size_t(count)) {
        engine::Log::Warning("Camera recording '" + fileName + "' is shorter than its " + std::to_string(count) +
            " frames; nothing is played");
        return frames;
    }
    float firstTime = 0;
    for (int32_t k = 0; k < count; ++k) {
        CameraController::PivotAnimFrame frame = ReadFrame(reader);
        // A NaN or endless time would keep the recording playing for ever.
        if (!std::isfinite(frame.time) || std::abs(frame.time) > MaxRecordingSeconds) {
            engine::Log::Error("Camera recording '" + fileName + "' gives frame " + std::to_string(k) + " the time "
                + std::to_string(frame.time) + ", beyond any recording; nothing is played");
            return {};
        }
        // With an offset of 5, frames at 4, 5 and 7 seconds become two frames at 0 and 2.
        if (frame.time < offset)
            continue;
        if (frames.empty())
            firstTime = frame.time;
        frame.time -= firstTime;
        frames.push_back(frame);
    }
    return frames;
}

CameraController::PivotAnimFrame Blend(
    const CameraController::PivotAnimFrame& a, const CameraController::PivotAnimFrame& b, float t)
{
    CameraController::PivotAnimFrame frame;
    frame.time = engine::math::Lerp(a.time, b.time, t);
    frame.pos = engine::math::Lerp(a.pos, b.pos, t);
    // The rotation is blended as a quaternion, since blending the three Euler angles separately
    // would not follow a single steady turn.
    const Quat turn = engine::math::Slerp(engine::math::Euler(a.rot), engine::math::Euler(b.rot), t);
    frame.rot = engine::math::EulerAngles(turn);
    frame.geopos = GeoPos::Lerp(a.geopos, b.geopos, t);
    frame.bearing = engine::math::Lerp(a.bearing, b.bearing, t);
    return frame;
}

// The sun holds on the front page, during a region unlock and when the settings fix it; without
// settings it moves.
bool SunStandsStill()
{
    const Menu::State state = Menu::GetState();
    if (state == Menu::State::FrontPage || state == Menu::State::RegionUnlock)
        return true;
    const GameSettings* settings = GameSettings::Instance();
    return settings && settings->fixedSun;
}

} // namespace

void CameraController::ReadFields(engine::FieldReader& f)
{
    f.Ref("pivotCameraCenter", pivotCameraCenter);
    f.Ref("pivotCameraGround", pivotCameraGround);
    f.Ref("pivotCameraGeoPos", pivotCameraGeoPos);
    f.Ref("pivotCameraOffset", pivotCameraOffset);
    f.Ref("pivotCameraGimbal", pivotCameraGimbal);
    f.Ref("pivotDayCycle", pivotDayCycle);
    materialAtmosphere = Utils::ReadMaterial(f, "materialAtmosphere");
    f.Read("secondsPerDay", secondsPerDay);
}

void CameraController::OnBegin()
{
    instance = this;
    // The glides are static, so one begun under an earlier controller could otherwise run on into
    // this one.
    interpolateGeoPos.Stop();
    interpolateTilt.Stop();
    interpolateTiltOffset.Stop();
    interpolateGimbal.Stop();
    interpolateBearing.Stop();
    cameraGeoPos = GeoPos(0, 0, 9);
    // Kept so that OnAppQuit can put the material's colour back.
    if (materialAtmosphere)
        colorOriginal = materialAtmosphere->Color();
    mainCamera = engine::Camera::Main();
    // The sea's flat facets dip up to 0.02 below the globe's radius between their corners, so the
    // horizon is taken on a sphere a little smaller: nothing that peeks over a facet is left out.
    if (engine::Camera* camera = mainCamera.Get())
        camera->SetOccluder(engine::Vec3(0), earth_radius * OccluderShrink);
}

void CameraController::OnRemoved()
{
    // A newer controller may already have taken over in OnBegin, and its registration must survive
    // the removal of this one.
    if (instance == this)
        instance = nullptr;
}

void CameraController::OnAppQuit()
{
    if (materialAtmosphere)
        materialAtmosphere->SetColor(colorOriginal);
}

void CameraController::Tick()
{
    const float dt = engine::Time::deltaTime;
    // Runs before the glides, so a recording that ends this frame hands its position and bearing
    // over first.
    AdvanceRecording(dt);
    bool moved = Advance(interpolateGeoPos, posDeparture, posDestination, cameraGeoPos, dt, &GeoPos::Lerp);
    // The bitwise form matters: a short-circuiting || would leave the later glides unstepped while
    // an earlier one runs.
    moved |= Advance(
        interpolatePolarLongitude, polarLongitudeDeparture, polarLongitudeDestination, polarLongitude, dt, LerpFloat);
    moved |= Advance(interpolateTilt, tiltDeparture, tiltDestination, cameraTilt, dt, LerpVec2);
    moved |= Advance(
        interpolateTiltOffset, tiltOffsetDeparture, tiltOffsetDestination, cameraTiltOffset, dt, LerpFloat);
    moved |= Advance(interpolateGimbal, gimbalDeparture, gimbalDestination, cameraGimbal, dt, LerpVec2);
    moved |= Advance(interpolateBearing, bearingDeparture, bearingDestination, cameraBearing, dt, LerpFloat);
    const bool sunGlides = Advance(
        interpolateSolarLongitude, solarLongitudeDeparture, solarLongitudeDestination, solarLongitude, dt, LerpFloat);
    if (sunGlides) {
        ApplyFocusToGlobe();
    } else {
        // Drift stays off while the sun glides, or it would pull against the glide. Drift alone
        // does not apply the focus, so the day pivot takes the new angle at the next
        // ApplyFocusToGlobe.
        DriftSun(dt);
        if (moved)
            ApplyFocusToGlobe();
    }
    if (Menu::GetState() == Menu::State::HelicopterMode)
        SteerHelicopter(dt);
}

void CameraController::DriftSun(float dt)
{
    if (SunStandsStill())
        return;
    // With 720 seconds per day the sun moves half a degree a second. A single correction by 360 is
    // enough while a frame lasts less than a whole day.
    solarLongitude -= dt * 360 / secondsPerDay;
    if (solarLongitude < 0)
        solarLongitude += 360;
    else if (solarLongitude > 360)
        solarLongitude -= 360;
}

void CameraController::SteerHelicopter(float dt)
{
    using Button = InputController::Button;
    if (InputController::GetKeyState(Button::LEFT))
        cameraBearing += 45 * dt;
    if (InputController::GetKeyState(Button::RIGHT))
        cameraBearing -= 45 * dt;
    const float ahead = (InputController::GetKeyState(Button::UP) ? 1.0f : 0.0f) -
        (InputController::GetKeyState(Button::DOWN) ? 1.0f : 0.0f);
    // The step is a straight line in space and so changes the height, which is why the altitude is
    // set again below.
    if (ahead != 0)
        cameraGeoPos.SetEuclidianPos(cameraGeoPos.GetEuclidianPos() + GetNode().Forward() * (1.25f * dt * ahead));
    // Tilt and altitude are fixed anew each frame in this mode, replacing whatever the glides
    // wrote.
    cameraTilt.y = -45;
    cameraGeoPos.altitude = 1;
}

void CameraController::AdvanceRecording(float dt)
{
    if (!playFlyAnim)
        return;
    if (animFrames.empty()) {
        EndRecording();
        return;
    }
    animTimer += dt * playbackSpeed;
    const int last = int(animFrames.size()) - 1;
    // A long frame can pass several recorded ones. Frames with equal times are passed together, so
    // the pair blended below has a time difference above zero.
    while (animFrame < last && animFrames[size_t(animFrame) + 1].time <= animTimer)
        ++animFrame;
    // The final frame is shown exactly before the rig takes over. A recording of one frame
    // therefore ends on its first tick.
    if (animFrame >= last) {
        ShowRecordedFrame(animFrames.back());
        EndRecording();
        return;
    }
    const PivotAnimFrame& a = animFrames[size_t(animFrame)];
    const PivotAnimFrame& b = animFrames[size_t(animFrame) + 1];
    // Between frames at 2 and 4 seconds, a timer of 3 gives a blend of 0.5.
    ShowRecordedFrame(Blend(a, b, (animTimer - a.time) / (b.time - a.time)));
}

void CameraController::ShowRecordedFrame(const PivotAnimFrame& frame)
{
    // The channels follow the recording, so the rig takes over where it ends.
    cameraGeoPos = frame.geopos;
    cameraBearing = frame.bearing;
    if (engine::Camera* camera = mainCamera.Get())
        camera->GetNode().SetPositionAndRotation(frame.pos, engine::math::Euler(frame.rot));
}

void CameraController::EndRecording()
{
    playFlyAnim = false;
    // Must be cleared before ApplyFocusToGlobe below, which returns early while it is set.
    manualControls = false;
    engine::Camera* camera = mainCamera.Get();
    if (camera && poseBeforeRecording) {
        // ShowRecordedFrame moved the camera node itself, so its local pose is put back to sit on
        // the pivots as before.
        camera->GetNode().SetLocalPosition(poseBeforeRecording->position);
        camera->GetNode().SetLocalRotation(poseBeforeRecording->rotation);
    }
    poseBeforeRecording.reset();
    ApplyFocusToGlobe();
}

// Loads a recording and arms it for AdvanceRecording. If nothing could be read, playback and
// manual control are off, but the running glides are stopped all the same.
void CameraController::PlayCameraRecording(const std::string& file_name, float seconds_offset, float speed)
{
    animFrames = ReadRecording(file_name, seconds_offset);
    playFlyAnim = !animFrames.empty();
    animTimer = 0;
    animFrame = 0;
    manualControls = playFlyAnim;
    playbackSpeed = speed;
    if (playFlyAnim && playbackSpeed <= 0) {
        engine::Log::Warning("Camera recording '" + file_name + "' asked for speed " + std::to_string(speed) +
            ", which never ends; it plays at speed 1");
        playbackSpeed = 1;
    }
    // Saved before the first frame is shown, because that overwrites the pose EndRecording has to
    // restore.
    if (const engine::Camera* camera = mainCamera.Get(); camera && playFlyAnim)
        poseBeforeRecording = CameraPose {camera->GetNode().LocalPosition(), camera->GetNode().LocalRotation()};
    StopAllGlides();
}

// Goes further than Stop, which leaves the polar longitude, the sun and the tilt offset gliding.
void CameraController::StopAllGlides()
{
    interpolateGeoPos.Stop();
    interpolateBearing.Stop();
    interpolateTilt.Stop();
    interpolatePolarLongitude.Stop();
    interpolateSolarLongitude.Stop();
    interpolateTiltOffset.Stop();
    interpolateGimbal.Stop();
}

void CameraController::SetGeoPos(const GeoPos& target)
{
    if (!instance)
        return;
    // Has to come before the position is replaced: the old longitude is the one the view keeps
    // when the target lies near the south pole.
    if (instance->cameraGeoPos.lattitude > PolarLattitude)
        polarLongitude = instance->cameraGeoPos.longitude;
    instance->cameraGeoPos = target;
    interpolateGeoPos.Stop();
    ApplyFocusToGlobe();
}

void CameraController::StartLerp(const GeoPos& target, float tilt_x, float tilt_y, float bearing, float time, Mode mode)
{
    StartGeoPosLerp(target, time, mode);
    StartTiltLerp(tilt_x, tilt_y, time, mode);
    StartBearingLerp(bearing, time, mode);
}

void CameraController::StartGeoPosLerp(const GeoPos& target, float time, Mode mode)
{
    if (!instance)
        return;
    // A position glide also brings the gimbal back to level over the same time and easing.
    StartGimbalLerp(0, 0, time, mode);
    const GeoPos& from = instance->cameraGeoPos;
    posDeparture = from;
    posDestination = target;
    interpolateGeoPos.Init(mode, time);
    // Near the south pole longitude means nothing, so the view keeps turning by the one it had.
    if (from.lattitude > PolarLattitude)
        polarLongitude = from.longitude;
    else if (target.lattitude > PolarLattitude)
        polarLongitude = target.longitude;
}

// Derives the duration from the distance and returns it, so a caller can give other glides the
// same length.
float CameraController::StartGeoPosLerp(const GeoPos& target, Mode ease, float time_factor)
{
    const float time = GetTimeToTarget(target) * time_factor;
    StartGeoPosLerp(target, time, ease);
    return time;
}

float CameraController::StartDefaultGeoPosLerp(const GeoPos& target)
{
    return StartGeoPosLerp(target.GetElevated(2), Mode::EASE_INOUT2, 1);
}

float CameraController::GetTimeToTarget(const GeoPos& target)
{
    const GeoPos from = instance ? instance->cameraGeoPos : GeoPos();
    const float d = from.GetDistTo(target);
    const float a = from.altitude - target.altitude;
    // The fourth root of the squared distance is the square root of the distance, so long trips go
    // faster. Offsets of 3 and 4 make a distance of 5 and take about 1.12 seconds; distances of 36
    // and more take 3.
    return std::clamp(0.5f * std::pow(d * d + a * a, 0.25f), 0.25f, 3.0f);
}

void CameraController::StartTiltLerp(float tilt_x, float tilt_y, float time, Mode mode)
{
    if (!instance)
        return;
    tiltDeparture = instance->cameraTilt;
    tiltDestination = Vec2(tilt_x, tilt_y);
    interpolateTilt.Init(mode, time);
    // Hands the tilt back to the altitude rule in ApplyFocusToGlobe, which supplies it once this
    // glide has ended.
    instance->manualTilt = false;
}

void CameraController::StartTiltOffsetLerp(float tilt_offset_y, float time, Mode mode)
{
    if (!instance)
        return;
    tiltOffsetDeparture = instance->cameraTiltOffset;
    tiltOffsetDestination = tilt_offset_y;
    interpolateTiltOffset.Init(mode, time);
    instance->manualTilt = false;
}

void CameraController::StartGimbalLerp(float gimbal_x, float gimbal_y, float time, Mode mode)
{
    if (!instance)
        return;
    gimbalDeparture = instance->cameraGimbal;
    gimbalDestination = Vec2(gimbal_x, gimbal_y);
    interpolateGimbal.Init(mode, time);
}

void CameraController::StartBearingLerp(float bearing, float time, Mode mode)
{
    if (!instance)
        return;
    bearingDeparture = instance->cameraBearing;
    bearingDestination = bearing;
    interpolateBearing.Init(mode, time);
}

void CameraController::StartPolarLongitudeLerp(float longitude, float time, Mode mode)
{
    polarLongitudeDeparture = polarLongitude;
    polarLongitudeDestination = longitude;
    // Moves the departure by one turn to go the short way round: 350 to 10 is a turn of -340, so
    // the glide runs from -10 to 10.
    const float turn = longitude - polarLongitudeDeparture;
    if (turn < -180)
        polarLongitudeDeparture -= 360;
    else if (turn > 180)
        polarLongitudeDeparture += 360;
    interpolatePolarLongitude.Init(mode, time);
}

void CameraController::StartSolarLongitudeLerp(float longitude, float time, Mode mode)
{
    if (!instance)
        return;
    float from = instance->solarLongitude;
    // Takes off as many turns as needed, so a start of 350 becomes -10 for a target of 10.
    // DriftSun later wraps a longitude left outside 0..360.
    while (from - longitude > 180)
        from -= 360;
    while (longitude - from > 180)
        from += 360;
    solarLongitudeDeparture = from;
    solarLongitudeDestination = longitude;
    interpolateSolarLongitude.Init(mode, time);
}

void CameraController::StartRumble(float amount, float frequency, float time)
{
    if (!instance)
        return;
    instance->rumbleTime = time;
    // The timer counts down from the full time in ApplyFocusToGlobe, where its share of rumbleTime
    // sets the strength.
    instance->rumbleTimer = time;
    instance->rumbleAmount = amount;
    instance->rumbleFrequency = frequency;
}

// Leaves out the sun and the tilt offset, so a glide of those alone does not count as camera
// movement.
bool CameraController::IsLerping()
{
    return interpolateGeoPos.IsActive() || interpolateTilt.IsActive() || interpolateGimbal.IsActive() ||
        interpolateBearing.IsActive() || interpolatePolarLongitude.IsActive();
}

void CameraController::Stop()
{
    interpolateGeoPos.Stop();
    interpolateTilt.Stop();
    interpolateGimbal.Stop();
    interpolateBearing.Stop();
}

// Without an instance this is false, which makes IsGameBoardActive true.
bool CameraController::IsInSpace() { return instance && instance->cameraGeoPos.altitude > earth_radius; }

bool CameraController::IsGameBoardActive() { return !IsInSpace(); }

bool CameraController::IsHUDActive()
{
    // At an altitude of exactly earth_radius this is false although IsInSpace is false too.
    return instance && !hideGameStateUIOverride && instance->cameraGeoPos.altitude < earth_radius;
}

// Looks flatter down towards the ground and straight down from high up. With a base of 1 and the
// default of -48, altitude 0.5 gives -54, altitude 6 gives -24, and 11 or more gives 0.
Vec2 CameraController::FindTiltFromAltitude(float altitude)
{
    const float base = GameState::currentCity ? GameState::currentCity->default_camera_altitude : 1;
    if (altitude < base)
        return engine::math::Lerp(defaultCameraTilt, LowestTilt, engine::math::Clamp01((base - altitude) / base));
    return engine::math::Lerp(defaultCameraTilt, Vec2(0, 0), engine::math::Clamp01((altitude - base) / 10));
}

void CameraController::ApplyFocusToGlobe()
{
    const engine::Camera* camera = mainCamera.Get();
    if (!camera || !camera->Object().ActiveInHierarchy() || !instance || instance->manualControls)
        return;
    CameraController& c = *instance;
    const GeoPos& pos = c.cameraGeoPos;
    float tx = c.cameraTilt.x;
    float ty = c.cameraTilt.y;
    if (cameraSinus) {
        // Real time, so the sway goes on while the game is paused.
        const float s = engine::Time::realTime;
        tx += std::sin(s);
        ty += std::cos(s);
    }
    const Quat qLat = Rx(pos.lattitude);
    const Quat qLon = Ry(-(pos.lattitude < PolarLattitude ? polarLongitude : pos.longitude));
    if (c.rumbleTimer > 0) {
        c.rumbleTimer -= engine::Time::deltaTime;
        // The strength falls with the square of the time left: halfway through, a quarter of the
        // amount remains.
        const float fade = c.rumbleTimer / c.rumbleTime;
        ty += fade * fade * c.rumbleAmount * std::sin(c.rumbleFrequency * c.rumbleTimer);
    }
    if (engine::Node* center = NodeOf(c.pivotCameraCenter))
        center->SetRotation(qLon * qLat);
    if (engine::Node* ground = NodeOf(c.pivotCameraGround)) {
        // Puts this pivot one globe radius out along its parent's axis, and the bearing then turns
        // it about that same axis.
        ground->SetLocalPosition(Vec3(0, 0, -earth_radius));
        ground->SetLocalRotation(Rz(c.cameraBearing));
    }
    if (engine::Node* geo = NodeOf(c.pivotCameraGeoPos))
        geo->SetLocalPosition(Vec3(0, 0, -pos.altitude));
    if (engine::Node* offset = NodeOf(c.pivotCameraOffset)) {
        offset->SetLocalRotation(Rx(ty + c.cameraTiltOffset) * Ry(-tx));
        // The shift grows with height: a tilt of -48 at altitude 2 moves the pivot by -1.92.
        offset->SetLocalPosition(Vec3(tx, ty, 0) * (pos.altitude * 0.02f));
    }
    if (engine::Node* gimbal = NodeOf(c.pivotCameraGimbal))
        gimbal->SetLocalRotation(Rx(c.cameraGimbal.y) * Rz(-c.cameraBanking) * Ry(c.cameraGimbal.x));
    if (engine::Node* day = NodeOf(c.pivotDayCycle))
        day->SetRotation(Ry(-90 - c.solarLongitude));
    // Done last, so this call still uses the tilt that Tick or a caller wrote. The altitude's tilt
    // serves the next call unless a tilt glide overwrites it first.
    if (!c.manualTilt)
        c.cameraTilt = FindTiltFromAltitude(pos.altitude);
}

void CameraController::UpdateCameraPos() { ApplyFocusToGlobe(); }

void CameraController::ApplyDragging(Vec2 delta)
{
    if (!instance)
        return;
    GeoPos& pos = instance->cameraGeoPos;
    // Turns the drag by the bearing so the globe follows the pointer in a rotated view: at a
    // bearing of 90, a drag of 1 along x changes the latitude by 1 instead of the longitude.
    const Vec3 v = Ry(-instance->cameraBearing) * Vec3(delta.x, 0, delta.y);
    pos.longitude -= v.x;
    pos.lattitude -= v.z;
    // The pole is a soft stop: the drag may carry past it and is eased back over the next frames.
    const float pull = engine::math::Clamp01(10 * engine::Time::deltaTime);
    // With a frame of 0.02 seconds the pull is 0.2, so a latitude of 95 comes back to 94.
    if (pos.lattitude > 90)
        pos.lattitude = engine::math::Lerp(pos.lattitude, 90.0f, pull);
    else if (pos.lattitude < -90)
        pos.lattitude = engine::math::Lerp(pos.lattitude, -90.0f, pull);
    // Kept in step so that dragging still turns the view near the south pole, where this value
    // replaces the longitude.
    polarLongitude = pos.longitude;
    ApplyFocusToGlobe();
}

float CameraController::CenterCameraOnPlayer()
{
    if (!instance || !GameState::currentCity)
        return 0;
    instance->manualTilt = false;
    instance->cameraTiltOffset = 0;
    const GeoPos home = GameState::currentCity->geopos.GetElevated(2);
    // StartLerp below starts the position glide again with home as its target; what is used from
    // this call is the travel time, shared with tilt and bearing.
    const float time = StartDefaultGeoPosLerp(home);
    const Vec2 tilt = FindTiltFromAltitude(2);
    StartLerp(home, tilt.x, tilt.y, 0, time, Mode::EASE_INOUT2);
    return time;
}

// Puts the shared static state back to its starting values, since it outlives the controllers.
// With the instance cleared, functions that need one do nothing until the next OnBegin.
void CameraController::Reset()
{
    instance = nullptr;
    mainCamera.Reset();
    cameraSinus = true;
    polarLongitude = 0;
    defaultCameraTilt = Vec2(0, -48);
    defaultGlobeViewAltitude = 11;
    hideGameStateUIOverride = false;
    playFlyAnim = false;
    posDeparture = posDestination = GeoPos();
    polarLongitudeDeparture = polarLongitudeDestination = 0;
    tiltDeparture = tiltDestination = Vec2(0, 0);
    tiltOffsetDeparture = tiltOffsetDestination = 0;
    gimbalDeparture = gimbalDestination = Vec2(0, 0);
    bearingDeparture = bearingDestination = 0;
    solarLongitudeDeparture = solarLongitudeDestination = 0;
    for (Interpolate* glide : {&interpolateGeoPos, &interpolatePolarLongitude, &interpolateTilt, &interpolateTiltOffset,
             &interpolateGimbal, &interpolateBearing, &interpolateSolarLongitude})
        *glide = Interpolate();
}

} // namespace game
