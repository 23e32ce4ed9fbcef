#include "globe/SunControl.h"

#include "globe/CameraController.h"
#include "globe/SkyMaterials.h"
#include "globe/ThemeController.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldReader.h"

#include <string>

namespace game {

void SunControl::ReadFields(engine::FieldReader& f)
{
    if (std::vector<std::string> paths; f.Read("materialsWithSunPos", paths)) {
        materialsWithSunPos.clear();
        for (const auto& path : paths) {
            auto material = engine::Material::Load(path);
            if (material == engine::Material::Default())
                f.Report("materialsWithSunPos", "no material '" + path + "'");
            else
                materialsWithSunPos.push_back(std::move(material));
        }
    }
    materialSun = ReadSkyMaterial(f, "materialSun");
    f.Read("sunsetColor", sunsetColor);
    f.Read("strength", strength);
}

void SunControl::Tick()
{
    const engine::Camera* camera = CameraController::mainCamera.Get();
    if (!camera)
        return;
    const engine::Vec3 sun = GetNode().Position();
    const auto terms = ThemeController::MeasureSun(sun, camera->GetNode().Position(), strength, 5);
    const engine::Rgba colour = engine::math::Lerp(sunsetColor, engine::Rgba {1, 1, 1, 1}, terms.zoomTerm);
    for (const auto& material : materialsWithSunPos) {
        material->SetVector("_SunPos", engine::Vec4(sun, 0));
        material->SetFloat("_SunsetTerm", terms.sunsetTerm);
        material->SetFloat("_ZoomTerm", terms.zoomTerm);
        material->SetColor("_SunsetColor", colour);
    }
    if (materialSun) {
        // The disc shows only once the sunset passes half way.
        const float x = terms.sunsetTerm * (1 - terms.zoomTerm);
        materialSun->SetColor("_Color", {colour.r, colour.g, colour.b, engine::math::Clamp01(2 * x - 1)});
    }
}

} // namespace game
