#include "globe/Theme.h"

#include "engine/base/Log.h"
#include "engine/scene/Resources.h"

#include <array>

#include <nlohmann/json.hpp>

namespace game {

namespace {

using nlohmann::json;

constexpr std::array<Theme::NamedColor, 29> ColorTable {{
    {"colorAmbientAvatar", &Theme::colorAmbientAvatar},
    {"colorAmbientTree", &Theme::colorAmbientTree},
    {"colorAmbientSouvenir", &Theme::colorAmbientSouvenir},
    {"colorSunLight", &Theme::colorSunLight},
    {"colorMoonLight", &Theme::colorMoonLight},
    {"colorSunDisc", &Theme::colorSunDisc},
    {"colorSunsetDisc", &Theme::colorSunsetDisc},
    {"colorSunriseDisc", &Theme::colorSunriseDisc},
    {"colorSunset", &Theme::colorSunset},
    {"colorSunrise", &Theme::colorSunrise},
    {"colorFogOcean", &Theme::colorFogOcean},
    {"colorFogEarth", &Theme::colorFogEarth},
    {"colorFogDecal", &Theme::colorFogDecal},
    {"colorFogAvatar", &Theme::colorFogAvatar},
    {"colorFogTree", &Theme::colorFogTree},
    {"colorFogSouvenir", &Theme::colorFogSouvenir},
    {"colorAtmos", &Theme::colorAtmos},
    {"colorAtmosSunset", &Theme::colorAtmosSunset},
    {"colorAtmosSunrise", &Theme::colorAtmosSunrise},
    {"colorSky", &Theme::colorSky},
    {"colorSkySunset", &Theme::colorSkySunset},
    {"colorSkySunrise", &Theme::colorSkySunrise},
    {"colorOcean", &Theme::colorOcean},
    {"colorCloudUp", &Theme::colorCloudUp},
    {"colorCloudDown", &Theme::colorCloudDown},
    {"colorCloudRim", &Theme::colorCloudRim},
    {"starColor", &Theme::starColor},
    {"colorCoast", &Theme::colorCoast},
    {"colorCoastShadow", &Theme::colorCoastShadow},
}};
constexpr std::array<Theme::NamedFloat, 8> FloatTable {{
    {"sunStrength", &Theme::sunStrength},
    {"fogRangeOcean", &Theme::fogRangeOcean},
    {"fogRangeEarth", &Theme::fogRangeEarth},
    {"fogRangeDecal", &Theme::fogRangeDecal},
    {"fogRangeAvatar", &Theme::fogRangeAvatar},
    {"fogRangeTree", &Theme::fogRangeTree},
    {"fogRangeSouvenir", &Theme::fogRangeSouvenir},
    {"cloudWrap", &Theme::cloudWrap},
}};

bool IsColor(const json& v)
{
    if (!v.is_array() || v.size() < 3 || v.size() > 4)
        return false;
    for (const auto& c : v)
        if (!c.is_number())
            return false;
    return true;
}

engine::Rgba ToColor(const json& v)
{
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
}

const Theme::NamedColor* FindColor(std::string_view key)
{
    for (const auto& c : Theme::Colors())
        if (c.name == key)
            return &c;
    return nullptr;
}

const Theme::NamedFloat* FindFloat(std::string_view key)
{
    for (const auto& f : Theme::Floats())
        if (f.name == key)
            return &f;
    return nullptr;
}

} // namespace

std::span<const Theme::NamedColor> Theme::Colors() { return ColorTable; }

std::span<const Theme::NamedFloat> Theme::Floats() { return FloatTable; }

std::shared_ptr<Theme> Theme::Load(std::string_view path)
{
    const auto text = engine::Resources::LoadText(path);
    const std::string where = "Theme '" + std::string(path) + "'";
    if (!text) {
        engine::Log::Error(where + ": no such file");
        return nullptr;
    }
    return Parse(*text, where);
}

std::shared_ptr<Theme> Theme::Parse(std::string_view text, std::string_view where)
{
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("theme") || !doc["theme"].is_string()) {
        engine::Log::Error(std::string(where) + ": not a theme (an object with a \"theme\" name)");
        return nullptr;
    }
    auto theme = std::make_shared<Theme>();
    for (const auto& [key, value] : doc.items()) {
        const std::string at = std::string(where) + ", key '" + key + "'";
        if (key == "theme")
            theme->name = value.get<std::string>();
        else if (const NamedColor* c = FindColor(key))
            IsColor(value) ? void((*theme).*(c->field) = ToColor(value))
                           : engine::Log::Error(at + ": expected [r, g, b] or [r, g, b, a]");
        else if (const NamedFloat* f = FindFloat(key))
            value.is_number() ? void((*theme).*(f->field) = value.get<float>())
                              : engine::Log::Error(at + ": expected a number");
        else
            engine::Log::Error(at + ": unknown key");
    }
    return theme;
}

} // namespace game
