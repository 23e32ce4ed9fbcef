#include "globe/AutoBillboard.h"

#include "globe/CameraController.h"

#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/SceneObject.h"

#include <cmath>

namespace game {

namespace {

using Mode = AutoBillboard::BillboardMode;

const std::initializer_list<std::pair<std::string_view, Mode>> ModeNames {
    {"NONE", Mode::NONE}, {"STANDING", Mode::STANDING}, {"FLOATING", Mode::FLOATING}, {"ON_GROUND", Mode::ON_GROUND}};

// v without its part along the unit normal n, normalised; none when nothing is left.
std::optional<engine::Vec3> Tangent(engine::Vec3 v, engine::Vec3 n)
{
    const engine::Vec3 t = v - n * engine::math::Dot(v, n);
    const float length = engine::math::Length(t);
    if (!(length > 1e-6f))
        return std::nullopt;
    return t / length;
}

} // namespace

std::optional<AutoBillboard::Facing> AutoBillboard::FacingFor(
    Mode mode, engine::Vec3 position, engine::Vec3 view, engine::Vec3 cameraUp)
{
    const float distance = engine::math::Length(position);
    const engine::Vec3 r = distance > 0 ? position / distance : engine::Vec3(0, 1, 0);
    switch (mode) {
    case Mode::STANDING:
        if (const auto forward = Tangent(view, r))
            return Facing {*forward, r};
        return std::nullopt;
    case Mode::FLOATING:
        return Facing {view, cameraUp};
    case Mode::ON_GROUND:
        if (const auto up = Tangent(view, r))
            return Facing {-r, *up};
        return std::nullopt;
    case Mode::NONE:
        break;
    }
    return std::nullopt;
}

void AutoBillboard::LateTick()
{
    const engine::Camera* camera = CameraController::mainCamera.Get();
    if (!camera)
        return;
    engine::Node& node = Object().GetNode();
    const engine::Node& eye = camera->Object().GetNode();
    if (const auto facing = FacingFor(mode, node.Position(), eye.Forward(), eye.Up()))
        node.SetRotation(engine::math::LookRotation(facing->forward, facing->up));
    if (limitSizeOnScreen) {
        const float d = engine::math::Length(eye.Position() - node.Position());
        const float s = d < 4 ? std::sqrt(d) / 2 : 1;
        node.SetLocalScale({s, s, 0});
    }
}

void AutoBillboard::ReadFields(engine::FieldReader& f)
{
    f.ReadEnum("mode", mode, ModeNames);
    f.Read("limitSizeOnScreen", limitSizeOnScreen);
}

void AutoBillboard::WriteFields(engine::FieldWriter& f) const
{
    f.WriteEnum("mode", mode, ModeNames);
    f.Write("limitSizeOnScreen", limitSizeOnScreen);
}

} // namespace game
