#include "globe/LineController.h"

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <optional>

namespace game {

namespace {

using engine::Vec3;

// The point seen from the camera on the plane z = 0; none for a point level with the camera.
std::optional<Vec3> OntoInterfacePlane(Vec3 c, Vec3 p)
{
    const Vec3 ray = p - c;
    if (ray.z == 0)
        return std::nullopt;
    return c + ray * (-c.z / ray.z);
}

} // namespace

void LineController::ReadFields(engine::FieldReader& fields)
{
    fields.Read("targetPos", targetPos);
    fields.Read("progress", progress);
}

void LineController::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("targetPos", targetPos);
    fields.Write("progress", progress);
}

void LineController::OnCreate()
{
    if (engine::Camera* ui = engine::Camera::Ui())
        ui->AddPreRender(*this, [this](engine::Camera&) { Redraw(); });
}

void LineController::Redraw() const
{
    engine::LineRenderer* line = GetComponent<engine::LineRenderer>();
    const engine::Camera* ui = engine::Camera::Ui();
    if (!line || !ui || !IsActiveAndEnabled())
        return;
    const Vec3 c = ui->GetNode().Position();
    const Vec3 from = GetNode().Position();
    const auto a = OntoInterfacePlane(c, from);
    const auto b = OntoInterfacePlane(c, engine::math::Lerp(from, targetPos, progress));
    // A point level with the camera has no projection: the line keeps its last points.
    if (!a || !b)
        return;
    line->SetPositions({*a, *b});
}

} // namespace game
