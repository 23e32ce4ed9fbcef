#include "globe/ThemeController.h"

#include "globe/CameraController.h"
#include "globe/ContinentMesh.h"
#include "globe/DecalManager.h"
#include "globe/EarthDecal.h"
#include "globe/Globe.h"
#include "globe/LenseFlares.h"
#include "globe/SkyMaterials.h"
#include "globe/Theme.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

using engine::Material;
using engine::Rgba;
using engine::Vec3;
using engine::Vec4;
namespace math = engine::math;

// The names the sun users read, the most written of all.
constexpr std::string_view SunPos = "_SunPos";
constexpr std::string_view SunsetTerm = "_SunsetTerm";
constexpr std::string_view ZoomTerm = "_ZoomTerm";
constexpr std::string_view SunsetColor = "_SunsetColor";
constexpr std::string_view SunStrength = "_SunStrength";
constexpr std::string_view SunColor = "_SunColor";
constexpr std::string_view NightColor = "_NightColor";
constexpr std::string_view AtmosphereDayColor = "_AtmosphereDayColor";
constexpr std::string_view AtmosphereNightColor = "_AtmosphereNightColor";
constexpr std::string_view AtmosphereColor = "_AtmosphereColor";
constexpr std::string_view AtmosphereRange = "_AtmosphereRange";

constexpr Rgba White {1, 1, 1, 1};

void SetColor(Material* m, std::string_view property, Rgba colour)
{
    if (m)
        m->SetColor(property, colour);
}

void SetFloat(Material* m, std::string_view property, float value)
{
    if (m)
        m->SetFloat(property, value);
}

Vec4 Point(Vec3 p) { return Vec4(p, 0); }

std::shared_ptr<Theme> ReadTheme(engine::FieldReader& fields, std::string_view key)
{
    std::string path;
    if (!fields.Has(key) || !fields.Read(key, path))
        return nullptr;
    auto theme = Theme::Load(path);
    if (!theme)
        fields.Report(key, "no theme '" + path + "'");
    return theme;
}

} // namespace

void ThemeController::ReadFields(engine::FieldReader& f)
{
    matOcean = ReadSkyMaterial(f, "matOcean");
    matEarth = ReadSkyMaterial(f, "matEarth");
    matAvatar = ReadSkyMaterial(f, "matAvatar");
    matTree = ReadSkyMaterial(f, "matTree");
    matTreeWhite = ReadSkyMaterial(f, "matTreeWhite");
    matSouvenir = ReadSkyMaterial(f, "matSouvenir");
    matCloud = ReadSkyMaterial(f, "matCloud");
    matStars = ReadSkyMaterial(f, "matStars");
    matSunDisc = ReadSkyMaterial(f, "matSunDisc");
    matSky = ReadSkyMaterial(f, "matSky");
    f.Ref("sunLight", sunLight);
    defaultTheme = ReadTheme(f, "defaultTheme");
    nightTheme = ReadTheme(f, "nightTheme");
    spaceTheme = ReadTheme(f, "spaceTheme");
    f.Ref("pivotSun", pivotSun);
    if (std::vector<std::string> paths; f.Read("materialsWithSunPos", paths)) {
        materialsWithSunPos.clear();
        for (const auto& path : paths) {
            auto material = Material::Load(path);
            if (material == Material::Default())
                f.Report("materialsWithSunPos", "no material '" + path + "'");
            else
                materialsWithSunPos.push_back(std::move(material));
        }
    }
    f.Ref("lensFlareNew", lensFlareNew);
    f.Read("strength", strength);
}

void ThemeController::OnBegin()
{
    instance = this;
    currentTheme = defaultTheme;
    if (auto* camera = Object().GetComponent<engine::Camera>())
        camera->AddPreRender(*this, [this](engine::Camera&) {
            if (paused)
                ApplyDynamicColors();
        });
}

void ThemeController::Tick() { ApplyDynamicColors(); }

void ThemeController::OnAppPause(bool pause) { paused = pause; }

void ThemeController::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

ThemeController* ThemeController::GetInstance()
{
    if (!instance)
        for (auto* scene : engine::Runtime::Get().Scenes().LoadedScenes())
            for (auto* root : scene->Roots())
                if (auto* found = root->GetComponentInChildren<ThemeController>()) {
                    instance = found;
                    return instance;
                }
    return instance;
}

void ThemeController::Reset() { instance = nullptr; }

ThemeController::SunTerms ThemeController::MeasureSun(Vec3 sun, Vec3 camera, float strength, float narrowing)
{
    SunTerms terms;
    const float dist = math::Length(camera);
    const float angle = math::Angle(-camera, sun - camera);
    // Inside the globe there is no outline: the whole sky is the globe.
    const float rim = dist > Globe::Radius ? math::Degrees(std::asin(Globe::Radius / dist)) : 90.0f;
    terms.outside = angle - rim;
    const float band = angle > 0 ? 1 - narrowing * std::abs(terms.outside) / angle : 0.0f;
    terms.sunsetTerm = math::Clamp01(band) * strength;
    terms.zoomTerm = math::Clamp01((dist - 8) * 0.2f);
    return terms;
}

Vec3 ThemeController::SunPosition() const
{
    return pivotSun ? pivotSun->GetNode().Position() : Vec3(0, 0, 0);
}

void ThemeController::ApplyDynamicColors()
{
    const engine::Camera* camera = CameraController::mainCamera.Get();
    if (!camera || !CameraController::instance || !currentTheme || !nightTheme || !spaceTheme)
        return;
    if (!currentThemeBlend)
        currentThemeBlend = std::make_shared<Theme>();
    const SunTerms terms = MeasureSun(SunPosition(), camera->GetNode().Position(), strength);

    const float altitude = math::Clamp(CameraController::instance->cameraGeoPos.altitude, 1, 12);
    spaceLerp = math::Lerp(spaceLerp, altitude > 6 ? 1.0f : 0.0f, math::Clamp01(2 * engine::Time::deltaTime));

    Theme& blend = *currentThemeBlend;
    Blend(blend, *nightTheme, *currentTheme, 1);
    Blend(blend, blend, *spaceTheme, spaceLerp);

    const Rgba sunColor = math::Lerp(blend.colorSunLight, blend.colorSunset, terms.sunsetTerm);
    if (!matSunUsersBuilt)
        BuildSunUsers();
    RefreshSunUsers(terms, sunColor, blend.colorMoonLight);
    WriteSky(terms);
    WriteSunDisc(terms);
    ApplyTheme(currentThemeBlend);
}

void ThemeController::BuildSunUsers()
{
    matSunUsersBuilt = true;
    matSunUsers.clear();
    const std::vector<Material*> decals = DecalMaterials();
    const size_t lands = Globe::instance ? Globe::instance->listEarthMesh.size() : 0;
    matSunUsers.reserve(lands + decals.size() + materialsWithSunPos.size());
    if (Globe::instance)
        for (const auto& land : Globe::instance->listEarthMesh)
            if (land)
                if (auto* renderer = land->GetComponent<engine::Renderer>(); renderer && renderer->SharedMaterial())
                    matSunUsers.push_back(renderer->SharedMaterial());
    if (DecalManager::instance)
        for (const auto& decal : DecalManager::instance->decals)
            if (decal)
                if (auto* renderer = decal->GetComponent<engine::Renderer>(); renderer && renderer->SharedMaterial())
                    matSunUsers.push_back(renderer->SharedMaterial());
    for (const auto& material : materialsWithSunPos)
        matSunUsers.push_back(material);
}

void ThemeController::RefreshSunUsers(const SunTerms& terms, Rgba sunColor, Rgba nightColor)
{
    const int count = int(matSunUsers.size());
    if (nextMaterialToUpdate >= count)
        nextMaterialToUpdate = 0;
    const int end = std::min(nextMaterialToUpdate + numMaterialUpdatesPerFrame, count);
    for (int i = nextMaterialToUpdate; i < end; ++i)
        if (matSunUsers[size_t(i)])
            SetMaterialValues(*matSunUsers[size_t(i)], terms.sunsetTerm, terms.zoomTerm, sunColor, nightColor);
    nextMaterialToUpdate = end;
}

void ThemeController::SetMaterialValues(Material& m, float sunset_term, float zoom_term, Rgba sun, Rgba night) const
{
    m.SetVector(SunPos, Point(SunPosition()));
    m.SetFloat(SunsetTerm, sunset_term);
    m.SetFloat(ZoomTerm, zoom_term);
    m.SetColor(SunsetColor, currentThemeBlend ? currentThemeBlend->colorSunset : White);
    m.SetFloat(SunStrength, currentThemeBlend ? currentThemeBlend->sunStrength : 1.0f);
    m.SetColor(SunColor, sun);
    m.SetColor(NightColor, night);
}

void ThemeController::ResetMaterialValues(Material* m) const
{
    if (!m)
        return;
    m->SetVector(SunPos, Vec4(1, 1, 1, 0));
    m->SetFloat(SunsetTerm, 0);
    m->SetFloat(ZoomTerm, 0);
    m->SetColor(SunsetColor, White);
    if (defaultTheme) {
        m->SetFloat(SunStrength, defaultTheme->sunStrength);
        m->SetColor(SunColor, defaultTheme->colorSunLight);
        m->SetColor(NightColor, defaultTheme->colorMoonLight);
    }
    m->SetColor("_LightColor", Rgba {0.01f, 0.01f, 0.01f, 1});
    m->SetVector("_LightPos", Vec4(0, 0, 0, 0));
    m->SetFloat("_TreeLimit", 1);
    m->SetFloat("_OutlineWidth", 0);
    m->SetFloat("_ShadingAmount", 1);
    m->SetColor("_ContinentFillColor", Rgba {0.9f, 0.9f, 0.9f, 1});
    m->SetColor("_ContinentOutlineColor", Rgba {1, 1, 1, 0});
}

void ThemeController::WriteSky(const SunTerms& terms) const
{
    Material* sky = matSky.get();
    if (!sky)
        return;
    const Theme& blend = *currentThemeBlend;
    sky->SetColor("_SkyDayColor", currentTheme->colorSky);
    sky->SetColor("_SkyNightColor", nightTheme->colorSky);
    sky->SetColor("_SkySunsetColor", blend.colorSkySunset);
    sky->SetColor("_SkySpaceColor", spaceTheme->colorSky);
    sky->SetColor("_AtmosDayColor", currentTheme->colorAtmos);
    sky->SetColor("_AtmosNightColor", nightTheme->colorAtmos);
    sky->SetColor("_AtmosSunsetColor", blend.colorAtmosSunset);
    sky->SetColor("_AtmosSpaceColor", spaceTheme->colorAtmos);
    sky->SetVector(SunPos, Point(SunPosition()));
    sky->SetFloat(SunsetTerm, terms.sunsetTerm);
    sky->SetFloat(ZoomTerm, terms.zoomTerm);
    sky->SetFloat("_DayTerm", terms.outside * 0.1f);
}

void ThemeController::WriteSunDisc(const SunTerms& terms) const
{
    const Theme& blend = *currentThemeBlend;
    const Rgba colour = math::Lerp(blend.colorSunDisc, blend.colorSunsetDisc, terms.sunsetTerm * (1 - terms.zoomTerm));
    SetColor(matSunDisc.get(), "_Color", colour);
    if (lensFlareNew)
        lensFlareNew->color = colour;
}

void ThemeController::ApplyTheme(const std::shared_ptr<Theme>& theme, float)
{
    if (!theme)
        return;
    const Theme& t = *theme;
    if (defaultTheme && nightTheme) {
        const auto dayNight = [&](Material* m, Rgba Theme::*fog) {
            SetColor(m, AtmosphereDayColor, (*defaultTheme).*fog);
            SetColor(m, AtmosphereNightColor, (*nightTheme).*fog);
        };
        dayNight(matAvatar.get(), &Theme::colorFogAvatar);
        dayNight(matEarth.get(), &Theme::colorFogEarth);
        dayNight(matOcean.get(), &Theme::colorFogOcean);
        dayNight(matTree.get(), &Theme::colorFogTree);
        dayNight(matTreeWhite.get(), &Theme::colorFogTree);
        dayNight(matSouvenir.get(), &Theme::colorFogSouvenir);
    }
    SetColor(matOcean.get(), AtmosphereColor, t.colorFogOcean);
    SetColor(matEarth.get(), AtmosphereColor, t.colorFogEarth);
    for (Material* decal : DecalMaterials()) {
        decal->SetColor(AtmosphereColor, t.colorFogDecal);
        decal->SetFloat(AtmosphereRange, t.fogRangeDecal);
    }
    SetColor(matAvatar.get(), AtmosphereColor, t.colorFogAvatar);
    SetColor(matTree.get(), AtmosphereColor, t.colorFogTree);
    SetColor(matTreeWhite.get(), AtmosphereColor, t.colorFogTree);
    SetColor(matSouvenir.get(), AtmosphereColor, t.colorFogSouvenir);
    SetFloat(matOcean.get(), AtmosphereRange, t.fogRangeOcean);
    SetFloat(matEarth.get(), AtmosphereRange, t.fogRangeEarth);
    SetFloat(matAvatar.get(), AtmosphereRange, t.fogRangeAvatar);
    SetFloat(matTree.get(), AtmosphereRange, t.fogRangeTree);
    SetFloat(matTreeWhite.get(), AtmosphereRange, t.fogRangeTree);
    SetFloat(matSouvenir.get(), AtmosphereRange, t.fogRangeSouvenir);
    if (sunLight)
        sunLight->SetColor(t.colorSunLight);
    SetColor(matCloud.get(), "_Color_Up", t.colorCloudUp);
    SetColor(matCloud.get(), "_Color_Down", t.colorCloudDown);
    SetColor(matCloud.get(), "_RimColor", t.colorCloudRim);
    SetFloat(matCloud.get(), "_Wrap", t.cloudWrap);
    SetColor(matOcean.get(), "_DiffuseColor", t.colorOcean);
    SetColor(matStars.get(), "_Color", t.starColor);
    SetColor(matOcean.get(), "_CoastColor", t.colorCoast);
    SetColor(matOcean.get(), "_CoastShadowColor", t.colorCoastShadow);
    if (theme != currentThemeBlend)
        currentTheme = theme;
}

void ThemeController::Blend(Theme& target, const Theme& theme0, const Theme& theme1, float t)
{
    const float f = math::Clamp01(t);
    for (const auto& c : Theme::Colors())
        target.*(c.field) = math::Lerp(theme0.*(c.field), theme1.*(c.field), f);
    for (const auto& v : Theme::Floats())
        target.*(v.field) = math::Lerp(theme0.*(v.field), theme1.*(v.field), f);
}

void ThemeController::ResetTheme(Theme& theme) const
{
    const auto color = [](const std::shared_ptr<Material>& m, std::string_view p) {
        return m ? m->GetColor(p) : Rgba {0, 0, 0, 0};
    };
    const auto number = [](const std::shared_ptr<Material>& m, std::string_view p) { return m ? m->GetFloat(p) : 0.0f; };
    theme.colorFogOcean = color(matOcean, AtmosphereColor);
    theme.colorFogEarth = color(matEarth, AtmosphereColor);
    theme.colorFogAvatar = color(matAvatar, AtmosphereColor);
    theme.colorFogTree = color(matTree, AtmosphereColor);
    theme.colorFogSouvenir = color(matSouvenir, AtmosphereColor);
    theme.fogRangeOcean = number(matOcean, AtmosphereRange);
    theme.fogRangeEarth = number(matEarth, AtmosphereRange);
    theme.fogRangeAvatar = number(matAvatar, AtmosphereRange);
    theme.fogRangeTree = number(matTree, AtmosphereRange);
    theme.fogRangeSouvenir = number(matSouvenir, AtmosphereRange);
    if (const std::vector<Material*> decals = DecalMaterials(); !decals.empty()) {
        theme.colorFogDecal = decals.front()->GetColor(AtmosphereColor);
        theme.fogRangeDecal = decals.front()->GetFloat(AtmosphereRange);
    }
    if (sunLight)
        theme.colorSunLight = sunLight->Color();
    theme.colorSunDisc = color(matSunDisc, "_Color");
    theme.colorCloudUp = color(matCloud, "_Color_Up");
    theme.colorCloudDown = color(matCloud, "_Color_Down");
    theme.colorCloudRim = color(matCloud, "_RimColor");
    theme.cloudWrap = number(matCloud, "_Wrap");
    theme.colorOcean = color(matOcean, "_DiffuseColor");
    theme.colorCoast = color(matOcean, "_CoastColor");
    theme.colorCoastShadow = color(matOcean, "_CoastShadowColor");
    theme.starColor = color(matStars, "_Color");
}

void ThemeController::ResetSky() const
{
    Material* sky = matSky.get();
    if (!sky || !defaultTheme || !nightTheme || !spaceTheme)
        return;
    sky->SetColor("_SkyDayColor", defaultTheme->colorSky);
    sky->SetColor("_SkyNightColor", nightTheme->colorSky);
    sky->SetColor("_SkySunsetColor", defaultTheme->colorSkySunset);
    sky->SetColor("_SkySpaceColor", spaceTheme->colorSky);
    sky->SetColor("_AtmosDayColor", defaultTheme->colorAtmos);
    sky->SetColor("_AtmosNightColor", nightTheme->colorAtmos);
    sky->SetColor("_AtmosSunsetColor", defaultTheme->colorAtmosSunset);
    sky->SetColor("_AtmosSpaceColor", spaceTheme->colorAtmos);
    sky->SetVector(SunPos, Vec4(0, 0, 0, 0));
    sky->SetFloat(SunsetTerm, 0);
    sky->SetFloat(ZoomTerm, 0);
    sky->SetFloat("_DayTerm", 0);
}

void ThemeController::OnAppQuit()
{
    ApplyTheme(defaultTheme);
    for (const auto& material : materialsWithSunPos)
        ResetMaterialValues(material.get());
    for (Material* decal : DecalMaterials())
        ResetMaterialValues(decal);
    ResetSky();
    SetFloat(matTreeWhite.get(), "_TreeLimit", 0);
    if (defaultTheme)
        SetColor(matSunDisc.get(), "_Color", defaultTheme->colorSunDisc);
}

std::vector<Material*> ThemeController::DecalMaterials()
{
    std::vector<Material*> materials;
    if (!DecalManager::instance)
        return materials;
    for (const auto& decal : DecalManager::instance->decals)
        if (decal)
            if (auto* renderer = decal->GetComponent<engine::Renderer>(); renderer && renderer->SharedMaterial())
                materials.push_back(renderer->SharedMaterial().get());
    return materials;
}

} // namespace game
