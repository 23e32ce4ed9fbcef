#pragma once

#include "engine/base/Math.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace game {

// A set of sky and light colours: the day, night and space looks, and the blend of them made each frame.
// A theme file is {"theme": "Day", "colorSky": [r, g, b, a], "sunStrength": 1, ...}; a field left out
// keeps its default (zero colours, sunStrength 1).
class Theme {
public:
    using ColorField = engine::Rgba Theme::*;
    using FloatField = float Theme::*;

    struct NamedColor {
        std::string_view name;
        ColorField field;
    };
    struct NamedFloat {
        std::string_view name;
        FloatField field;
    };

    std::string name;

    engine::Rgba colorAmbientAvatar, colorAmbientTree, colorAmbientSouvenir;
    engine::Rgba colorSunLight;
    float sunStrength = 1;
    engine::Rgba colorMoonLight;
    engine::Rgba colorSunDisc, colorSunsetDisc, colorSunriseDisc;
    engine::Rgba colorSunset, colorSunrise;
    engine::Rgba colorFogOcean, colorFogEarth, colorFogDecal, colorFogAvatar, colorFogTree, colorFogSouvenir;
    float fogRangeOcean = 0, fogRangeEarth = 0, fogRangeDecal = 0, fogRangeAvatar = 0, fogRangeTree = 0,
          fogRangeSouvenir = 0;
    engine::Rgba colorAtmos, colorAtmosSunset, colorAtmosSunrise;
    engine::Rgba colorSky, colorSkySunset, colorSkySunrise;
    engine::Rgba colorOcean;
    engine::Rgba colorCloudUp, colorCloudDown, colorCloudRim;
    float cloudWrap = 0;
    engine::Rgba starColor;
    engine::Rgba colorCoast, colorCoastShadow;

    // Every colour and float field with its name in the files.
    static std::span<const NamedColor> Colors();
    static std::span<const NamedFloat> Floats();

    // A theme file from content, parsed on every call; null with an error naming the file (and the key
    // of a bad value, which keeps its default) when it cannot be read.
    static std::shared_ptr<Theme> Load(std::string_view path);
    static std::shared_ptr<Theme> Parse(std::string_view text, std::string_view where);
};

} // namespace game
