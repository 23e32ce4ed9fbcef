#include "engine/sdl/GlShaderLibrary.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

// What every vertex shader hands the fragment shaders; Emit writes it for a vertex at that world position.
constexpr const char* VertexHeader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uCameraPosition;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void Emit(vec4 world)
{
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* VertexMain = R"(
void main()
{
    Emit(uModel * vec4(aPosition, 1.0));
}
)";

// The v of the globe under a point, (90 - latitude) / 180: what "_TreeLimit" is given in. It changes
// too little across a triangle to be worth its arc sine per pixel.
constexpr const char* GlobeVOut = R"(
out float vGlobeV;
float GlobeV(vec3 world)
{
    vec3 up = dot(world, world) < 1e-10 ? vec3(0.0, 1.0, 0.0) : normalize(world);
    return (90.0 - degrees(asin(clamp(up.y, -1.0, 1.0)))) / 180.0;
}
)";

constexpr const char* GlobeVMain = R"(
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
    vGlobeV = GlobeV(world.xyz);
    Emit(world);
}
)";

// Lambert from the directional and point lights plus the ambient term. Geometry without normals
// (ribbons, scene text) is lit fully.
constexpr const char* FragmentHeader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
const int MaxLights = 4;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uLightDirection[MaxLights];
uniform vec3 uLightColor[MaxLights];
uniform int uPointCount;
uniform vec3 uPointPosition[MaxLights];
uniform vec3 uPointColor[MaxLights];
uniform float uPointRange[MaxLights];
vec3 Lighting(vec3 world, vec3 normal)
{
    if (dot(normal, normal) < 1e-8)
        return vec3(1.0);
    vec3 n = normalize(normal);
    vec3 light = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i)
        light += uLightColor[i] * max(dot(n, uLightDirection[i]), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - world;
        float distance = length(toLight);
        float falloff = clamp(1.0 - distance / max(uPointRange[i], 1e-4), 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, toLight / max(distance, 1e-4)), 0.0) * falloff * falloff;
    }
    return light;
}
)";

constexpr const char* LitColor = R"(
uniform vec4 _Color;
void main()
{
    vec4 base = vColor * _Color;
    fragColor = vec4(base.rgb * Lighting(vWorld, vNormal), base.a);
}
)";

// The characters: the light wraps round them (half Lambert), so the sides a high sun misses are not left
// to the ambient term alone and the skin keeps its colour.
constexpr const char* CharacterLit = R"(
uniform vec4 _Color;
void main()
{
    vec4 base = vColor * _Color;
    vec3 light = uAmbient;
    if (dot(vNormal, vNormal) < 1e-8)
        light = vec3(1.0);
    else
        for (int i = 0; i < uDirectionalCount; ++i)
            light += uLightColor[i] * (0.5 + 0.5 * dot(normalize(vNormal), uLightDirection[i]));
    fragColor = vec4(base.rgb * light, base.a);
}
)";

constexpr const char* LitTexture = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main()
{
    vec4 base = texture(_MainTex, vUv) * vColor * _Color;
    fragColor = vec4(base.rgb * Lighting(vWorld, vNormal), base.a);
}
)";

// A video slot of the canvas layer: "_Blend" 0 shows the still "_Preview", 1 the video's picture.
constexpr const char* VideoBlend = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _Preview;
uniform float _Blend;
void main()
{
    vec4 still = texture(_Preview, vUv);
    vec4 video = texture(_MainTex, vUv);
    fragColor = mix(still, video, clamp(_Blend, 0.0, 1.0)) * vColor * _Color;
}
)";

constexpr const char* Unlit = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main()
{
    fragColor = texture(_MainTex, vUv) * vColor * _Color;
}
)";

// The travel lines: the ribbon's u runs across it, v from its first city to its second. The line shows up
// to "_Progress" of its length; from the end "_Reverse" names, "_Solid" of it is drawn solid and the rest
// dotted ("_Dotted" 1, a locked line) or not at all. "_Scale" is the line's length in ribbon widths, so
// the dots stay round however long the line is.
constexpr const char* Route = R"(
uniform vec4 _Color;
uniform float _Progress;
uniform float _Opacity;
uniform float _Solid;
uniform float _Dotted;
uniform float _Scale;
uniform float _Reverse;
void main()
{
    if (vUv.y > _Progress)
        discard;
    float along = _Reverse > 0.5 ? 1.0 - vUv.y : vUv.y;
    float alpha = vColor.a * _Color.a * _Opacity;
    if (along > _Solid) {
        if (_Dotted < 0.5)
            discard;
        // One dot per two ribbon widths, 0.8 of a width across.
        vec2 cell = vec2(vUv.x - 0.5, (fract(vUv.y * _Scale * 0.5) - 0.5) * 2.0);
        alpha *= 1.0 - smoothstep(0.35, 0.45, length(cell));
    }
    if (alpha <= 0.0)
        discard;
    fragColor = vec4(vColor.rgb * _Color.rgb, alpha);
}
)";

// The globe's themed shaders. The sun users split day from night per pixel by the direction to
// "_SunPos": there is no theme switch between day and night.
constexpr const char* SunTermsSource = R"(
uniform vec3 uCameraPosition;
uniform vec4 _SunPos;
uniform float _SunsetTerm;
uniform float _ZoomTerm;
uniform vec4 _SunsetColor;
uniform float _SunStrength;
uniform vec4 _SunColor;
uniform vec4 _NightColor;
uniform vec4 _AtmosphereColor;
uniform float _AtmosphereRange;
uniform vec4 _LightColor;
uniform vec4 _LightPos;
vec3 SafeNormal(vec3 v, vec3 fallback)
{
    return dot(v, v) < 1e-10 ? fallback : normalize(v);
}
// 0 on the night side, 1 in full day, from the surface's outward direction.
float DayFactor(vec3 world)
{
    vec3 up = SafeNormal(world, vec3(0.0, 1.0, 0.0));
    return smoothstep(-0.12, 0.2, dot(up, SafeNormal(_SunPos.xyz, vec3(1.0, 0.0, 0.0))));
}
vec3 SunLighting(vec3 world, vec3 normal)
{
    vec3 up = SafeNormal(world, vec3(0.0, 1.0, 0.0));
    vec3 n = SafeNormal(normal, up);
    vec3 toSun = SafeNormal(_SunPos.xyz, vec3(1.0, 0.0, 0.0));
    float ground = dot(up, toSun);
    float day = smoothstep(-0.12, 0.2, ground);
    float shade = 0.55 + 0.45 * max(dot(n, toSun), 0.0);
    vec3 light = mix(_NightColor.rgb, _SunColor.rgb * _SunStrength * shade, day);
    // Dusk warms the band between day and night; a sunset in view warms it further.
    float terminator = 1.0 - smoothstep(0.0, 0.2, abs(ground - 0.02));
    light += _SunsetColor.rgb * terminator * (0.3 + 0.5 * _SunsetTerm);
    if (_LightColor.a > 0.0) {
        float range = _LightPos.w > 0.0 ? _LightPos.w : 2.0;
        float falloff = clamp(1.0 - distance(world, _LightPos.xyz) / range, 0.0, 1.0);
        light += _LightColor.rgb * falloff * falloff;
    }
    return light;
}
// The atmosphere seen at the rim of the globe, lit by day and dimmer by night.
vec3 Atmosphere(vec3 world, vec3 colour)
{
    vec3 up = SafeNormal(world, vec3(0.0, 1.0, 0.0));
    vec3 view = SafeNormal(uCameraPosition - world, up);
    float rim = 1.0 - clamp(dot(up, view), 0.0, 1.0);
    float range = clamp(_AtmosphereRange, 0.0, 1.0);
    float amount = range > 0.0 ? smoothstep(1.0 - range, 1.0, rim) * _AtmosphereColor.a : 0.0;
    return mix(colour, _AtmosphereColor.rgb * (0.3 + 0.7 * DayFactor(world)), amount);
}
)";

constexpr const char* SunLit = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main()
{
    vec4 base = texture(_MainTex, vUv) * vColor * _Color;
    fragColor = vec4(Atmosphere(vWorld, base.rgb * SunLighting(vWorld, vNormal)), base.a);
}
)";

// A region's land. Beyond the tree line ("_TreeLimit", south of it) "_ContinentFillColor" covers the
// ground by its alpha, so a sweep of the line uncovers the land. "_ShadingAmount" 0 lights every face as
// flat ground, 1 gives the faces' own shading. The land's u is its distance to the shore: the outline
// is the band "_OutlineWidth" hundredths wide along the coast.
constexpr const char* Land = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _ContinentFillColor;
uniform vec4 _ContinentOutlineColor;
uniform float _OutlineWidth;
uniform float _ShadingAmount;
uniform float _TreeLimit;
in float vGlobeV;
void main()
{
    vec4 base = texture(_MainTex, vUv) * vColor * _Color;
    float covered = smoothstep(-0.002, 0.002, vGlobeV - _TreeLimit);
    vec3 colour = mix(base.rgb, _ContinentFillColor.rgb, clamp(_ContinentFillColor.a, 0.0, 1.0) * covered);
    vec3 ground = SunLighting(vWorld, vWorld);
    vec3 light = mix(ground, SunLighting(vWorld, vNormal), clamp(_ShadingAmount, 0.0, 1.0));
    float width = max(_OutlineWidth, 0.0) * 0.01;
    float outline = width > 0.0 ? 1.0 - smoothstep(width * 0.7, width, vUv.x) : 0.0;
    vec3 lit = mix(colour * light, _ContinentOutlineColor.rgb, outline * clamp(_ContinentOutlineColor.a, 0.0, 1.0));
    fragColor = vec4(Atmosphere(vWorld, lit), base.a);
}
)";

// Trees end at the tree line. "_ContinentFillColor" tints them by its alpha, as far as "_TreeAlpha" lets
// it: the animated trees fade between their own colour and white with it.
constexpr const char* Tree = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _TreeLimit;
uniform vec4 _ContinentFillColor;
uniform float _TreeAlpha;
in float vGlobeV;
void main()
{
    if (vGlobeV > _TreeLimit)
        discard;
    vec4 base = texture(_MainTex, vUv) * vColor * _Color;
    float tint = clamp(_ContinentFillColor.a * _TreeAlpha, 0.0, 1.0);
    base.rgb = mix(base.rgb, _ContinentFillColor.rgb, tint);
    fragColor = vec4(Atmosphere(vWorld, base.rgb * SunLighting(vWorld, vNormal)), base.a);
}
)";

// The trees' shadows on the ground: "_DiffuseColor" with its alpha, up to the tree line.
constexpr const char* TreeShadow = R"(
uniform vec4 _DiffuseColor;
uniform float _TreeLimit;
in float vGlobeV;
void main()
{
    if (vGlobeV > _TreeLimit)
        discard;
    fragColor = vec4(_DiffuseColor.rgb * (0.4 + 0.6 * DayFactor(vWorld)), _DiffuseColor.a);
}
)";

// The sea: deep colour, coast colour where the vertex colour's alpha falls, and its shadow by night.
constexpr const char* Ocean = R"(
uniform vec4 _DiffuseColor;
uniform vec4 _CoastColor;
uniform vec4 _CoastShadowColor;
void main()
{
    float coast = 1.0 - vColor.a;
    float day = DayFactor(vWorld);
    vec3 coastColour = mix(_CoastShadowColor.rgb, _CoastColor.rgb, day);
    vec3 base = mix(_DiffuseColor.rgb * SunLighting(vWorld, vNormal), coastColour, coast);
    fragColor = vec4(Atmosphere(vWorld, base), 1.0);
}
)";

// Clouds: lit from above by "_Color_Up", below by "_Color_Down", wrapped round by "_Wrap", a rim
// light at the outline, and dimmed on the night side.
constexpr const char* Cloud = R"(
uniform vec4 _Color_Up;
uniform vec4 _Color_Down;
uniform vec4 _RimColor;
uniform float _Wrap;
void main()
{
    vec3 up = SafeNormal(vWorld, vec3(0.0, 1.0, 0.0));
    vec3 n = SafeNormal(vNormal, up);
    float wrap = max(_Wrap, 0.0);
    float facing = clamp((dot(n, up) + wrap) / (1.0 + wrap), 0.0, 1.0);
    vec3 colour = mix(_Color_Down.rgb, _Color_Up.rgb, facing);
    vec3 view = SafeNormal(uCameraPosition - vWorld, up);
    float edge = 1.0 - clamp(dot(n, view), 0.0, 1.0);
    colour += _RimColor.rgb * _RimColor.a * edge * edge * edge;
    float day = DayFactor(vWorld);
    colour *= mix(_NightColor.rgb + vec3(0.15), vec3(1.0), day);
    fragColor = vec4(colour, vColor.a * _Color_Up.a);
}
)";

// The sky dome, seen from inside: day or night by "_DayTerm" (how far the sun stands outside the globe's
// outline, in degrees over ten), the sunset glow round the sun, the atmosphere's ring round the globe,
// all going to space colours by "_ZoomTerm". What depends on the camera and the theme alone is worked out
// per vertex, the same for every one: each colour is A + glow * B, glow the sun's nearness per pixel.
constexpr const char* SkyVertex = R"(
uniform vec4 _SkyDayColor;
uniform vec4 _SkyNightColor;
uniform vec4 _SkySunsetColor;
uniform vec4 _SkySpaceColor;
uniform vec4 _AtmosDayColor;
uniform vec4 _AtmosNightColor;
uniform vec4 _AtmosSunsetColor;
uniform vec4 _AtmosSpaceColor;
uniform vec4 _SunPos;
uniform float _SunsetTerm;
uniform float _ZoomTerm;
uniform float _DayTerm;
// rgb the colour A, a the angle of the globe's outline from its centre (sky) or the ring's fall-off (atmosphere).
flat out vec4 vSkyA;
flat out vec3 vSkyB;
flat out vec4 vAtmosA;
flat out vec3 vAtmosB;
flat out vec3 vToCentre;
// xyz towards the sun, w 1 when the sun stands at the eye (then every direction is near it).
flat out vec4 vToSun;
void main()
{
    vec3 eye = uCameraPosition;
    float dist = max(length(eye), 6.001);
    vToCentre = -eye / dist;
    vec3 sunOffset = _SunPos.xyz - eye;
    vToSun = dot(sunOffset, sunOffset) < 1e-8 ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(normalize(sunOffset), 0.0);
    float day = clamp(_DayTerm * 0.5 + 0.5, 0.0, 1.0);
    float zoom = clamp(_ZoomTerm, 0.0, 1.0);
    vec3 sky = mix(_SkyNightColor.rgb, _SkyDayColor.rgb, day);
    vec3 atmos = mix(_AtmosNightColor.rgb, _AtmosDayColor.rgb, day);
    vSkyA = vec4(mix(sky, _SkySpaceColor.rgb, zoom), asin(6.0 / dist));
    vSkyB = _SunsetTerm * (1.0 - zoom) * (_SkySunsetColor.rgb - sky);
    // The ring hugs the outline: wide from the ground, a thin band from space.
    vAtmosA = vec4(mix(atmos, _AtmosSpaceColor.rgb, zoom), 1.0 / mix(0.5, 0.08, zoom));
    vAtmosB = _SunsetTerm * (1.0 - zoom) * (_AtmosSunsetColor.rgb - atmos);
    Emit(uModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* Sky = R"(
uniform vec3 uCameraPosition;
flat in vec4 vSkyA;
flat in vec3 vSkyB;
flat in vec4 vAtmosA;
flat in vec3 vAtmosB;
flat in vec3 vToCentre;
flat in vec4 vToSun;
void main()
{
    vec3 view = normalize(vWorld - uCameraPosition);
    float fromCentre = acos(clamp(dot(view, vToCentre), -1.0, 1.0));
    float overRim = max(fromCentre - vSkyA.a, 0.0);
    float facing = clamp(mix(dot(view, vToSun.xyz), 1.0, vToSun.w), 0.0, 1.0);
    float facing2 = facing * facing;
    float nearSun = facing2 * facing2 * facing2;
    vec3 sky = vSkyA.rgb + nearSun * vSkyB;
    vec3 atmos = vAtmosA.rgb + (0.4 + 0.6 * nearSun) * vAtmosB;
    float ring = exp(-overRim * vAtmosA.a);
    fragColor = vec4(mix(sky, atmos, ring), 1.0);
}
)";

// Stars and the sun disc: a soft round spot on each quad, "_Color" times the vertex colour.
constexpr const char* Glow = R"(
uniform vec4 _Color;
void main()
{
    float r = length(vUv * 2.0 - 1.0);
    float spot = 1.0 - smoothstep(0.4, 1.0, r);
    vec4 colour = vColor * _Color;
    fragColor = vec4(colour.rgb, colour.a * spot);
}
)";

// The flare quads stand before everything: they are light in the lens, not things in the world.
constexpr const char* Flare = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main()
{
    fragColor = texture(_MainTex, vUv) * vColor * _Color;
    gl_FragDepth = 0.0;
}
)";

// Trees lean along the globe's spin ("_RotAxis") and away from a blast ("_ExploDir", strength in w),
// more the higher a vertex stands above the sea.
constexpr const char* TreeMain = R"(
uniform vec4 _RotAxis;
uniform vec4 _ExploDir;
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
    float r = length(world.xyz);
    vec3 up = r > 1e-5 ? world.xyz / r : vec3(0.0, 1.0, 0.0);
    float height = clamp(r - 6.0, 0.0, 0.5);
    world.xyz += cross(_RotAxis.xyz, up) * height;
    vec3 blast = world.xyz - _ExploDir.xyz * 6.0;
    float near = clamp(1.0 - length(blast) / 1.5, 0.0, 1.0);
    world.xyz += (dot(blast, blast) > 1e-10 ? normalize(blast) : up) * _ExploDir.w * near * height;
    vGlobeV = GlobeV(world.xyz);
    Emit(world);
}
)";

} // namespace

const char* GlShaderLibrary::SunTerms()
{
    return SunTermsSource;
}

bool GlShaderLibrary::Init()
{
    bool ok = Add({"Vertex Color Only", "Lit/Color"}, LitColor, GlBlend::Opaque);
    ok = Add({"AvatarShader"}, CharacterLit, GlBlend::Opaque) && ok;
    ok = Add({"Standard", "Lit/Texture"}, LitTexture, GlBlend::Opaque) && ok;
    ok = Add({"Unlit/Texture", "Unlit/Color"}, Unlit, GlBlend::Opaque) && ok;
    ok = Add({"Unlit/Transparent", "UI"}, Unlit, GlBlend::Alpha) && ok;
    ok = Add({"Particles/Additive"}, Unlit, GlBlend::Additive) && ok;
    ok = Add({"UI/VideoBlend"}, VideoBlend, GlBlend::Alpha) && ok;
    ok = Add({"Globe/Route"}, Route, GlBlend::Alpha) && ok;
    const std::string sun = SunTermsSource;
    ok = Add({"Globe/SunLit"}, sun + SunLit, GlBlend::Opaque) && ok;
    ok = Add({"Globe/SunLitTransparent"}, sun + SunLit, GlBlend::Alpha) && ok;
    const std::string globeV = std::string(GlobeVOut) + GlobeVMain;
    const std::string tree = std::string(GlobeVOut) + TreeMain;
    ok = Add({"Globe/Land"}, sun + Land, GlBlend::Opaque, globeV) && ok;
    ok = Add({"Globe/Tree"}, sun + Tree, GlBlend::Opaque, tree) && ok;
    ok = Add({"Globe/TreeShadow"}, sun + TreeShadow, GlBlend::Alpha, globeV) && ok;
    ok = Add({"Globe/Ocean"}, sun + Ocean, GlBlend::Opaque) && ok;
    ok = Add({"Globe/Cloud"}, sun + Cloud, GlBlend::Opaque, tree) && ok;
    ok = Add({"Globe/Sky"}, Sky, GlBlend::Opaque, SkyVertex) && ok;
    ok = Add({"Globe/Glow"}, Glow, GlBlend::Additive) && ok;
    ok = Add({"Globe/Flare"}, Flare, GlBlend::Additive) && ok;
    return ok && Has(FallbackName);
}

bool GlShaderLibrary::Add(
    const std::vector<std::string>& names, const std::string& fragmentBody, GlBlend blend, const std::string& vertexBody)
{
    if (names.empty())
        return false;
    auto shader = std::make_unique<GlShader>();
    shader->name = names.front();
    shader->blend = blend;
    shader->ownDepth = fragmentBody.find("gl_FragDepth") != std::string::npos;
    const std::string fragment = std::string(FragmentHeader) + fragmentBody;
    const std::string vertex = std::string(VertexHeader) + (vertexBody.empty() ? VertexMain : vertexBody);
    if (!shader->program.Build(shader->name, vertex.c_str(), fragment.c_str()))
        return false;
    for (const auto& name : names)
        byName[name] = shader.get();
    shaders.push_back(std::move(shader));
    return true;
}

GlShader& GlShaderLibrary::Find(std::string_view name)
{
    if (const auto it = byName.find(name); it != byName.end())
        return *it->second;
    if (warned.insert(std::string(name)).second)
        Log::Warning("No shader '" + std::string(name) + "'; drawing with '" + FallbackName + "'");
    return *byName.find(FallbackName)->second;
}

} // namespace engine
