#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Camera;
class FieldReader;
class Light;
class Material;
class SceneObject;
} // namespace engine

namespace game {

class LenseFlares;
class Theme;

// The globe's light: every frame it measures where the sun stands against the globe's outline as the
// camera sees it and how far the camera is, blends the day theme toward the space theme as the camera
// climbs, and writes the result into the shared materials, the sun light and the flares. The land and
// decal materials get the sun values ten per frame in turn. On quit the shared materials go back to
// neutral values, so that no run leaves its colours in them.
class ThemeController : public engine::Component {
public:
    static constexpr int numMaterialUpdatesPerFrame = 10;

    // The sun values as the land, decal and further sun-user materials read them.
    struct SunTerms {
        float sunsetTerm = 0;
        float zoomTerm = 0;
        // How far, in degrees, the sun stands outside the globe's outline; negative behind it.
        float outside = 0;
    };

    static inline ThemeController* instance = nullptr;

    std::shared_ptr<engine::Material> matOcean, matEarth, matAvatar, matTree, matTreeWhite, matSouvenir, matCloud,
        matStars, matSunDisc, matSky;
    engine::Handle<engine::Light> sunLight;
    std::shared_ptr<Theme> defaultTheme, nightTheme, spaceTheme;
    engine::Handle<engine::SceneObject> pivotSun;
    std::vector<std::shared_ptr<engine::Material>> materialsWithSunPos;
    engine::Handle<LenseFlares> lensFlareNew;
    float strength = 1;

    std::shared_ptr<Theme> currentTheme;
    std::shared_ptr<Theme> currentThemeBlend;
    float spaceLerp = 0;
    std::vector<std::shared_ptr<engine::Material>> matSunUsers;
    bool matSunUsersBuilt = false;
    int nextMaterialToUpdate = 0;
    bool paused = false;

    // The sun at sun, the camera at camera, the globe of radius 6 at the origin; strength scales the
    // sunset term, and narrowing is 2 for the theme's band (a narrower sun driver uses 5).
    static SunTerms MeasureSun(engine::Vec3 sun, engine::Vec3 camera, float strength, float narrowing = 2);

    void ApplyDynamicColors();
    void ApplyTheme(const std::shared_ptr<Theme>& theme, float transition_time = 0);
    // Each field of target from theme0's value to theme1's at t (clamped); target may be theme0.
    static void Blend(Theme& target, const Theme& theme0, const Theme& theme1, float t);
    void SetMaterialValues(engine::Material& m, float sunset_term, float zoom_term, engine::Rgba SunColor,
        engine::Rgba NightColor) const;
    void ResetMaterialValues(engine::Material* m) const;
    // The reverse of ApplyTheme, for content tools: the materials' current values into theme.
    void ResetTheme(Theme& theme) const;
    static ThemeController* GetInstance();

    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;

protected:
    void OnBegin() override;
    void Tick() override;
    void OnAppPause(bool pause) override;
    void OnAppQuit() override;
    void OnRemoved() override;

private:
    engine::Vec3 SunPosition() const;
    void BuildSunUsers();
    void RefreshSunUsers(const SunTerms& terms, engine::Rgba sunColor, engine::Rgba nightColor);
    void WriteSky(const SunTerms& terms) const;
    void WriteSunDisc(const SunTerms& terms) const;
    void ResetSky() const;
    // The shared material of each decal that has one.
    static std::vector<engine::Material*> DecalMaterials();
};

} // namespace game
