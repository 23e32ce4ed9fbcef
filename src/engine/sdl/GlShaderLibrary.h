#pragma once

#include "engine/sdl/GlProgram.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How a shader's output meets what is already drawn.
enum class GlBlend { Opaque, Alpha, Additive };

// A program and how it draws. An opaque shader still blends when its material is transparent (a
// render queue from 3000 or a "_Color" alpha below 1); Alpha and Additive shaders always do, without
// writing depth.
struct GlShader {
    std::string name;
    GlProgram program;
    GlBlend blend = GlBlend::Opaque;
    // Sets gl_FragDepth, so it can show where its geometry lies hidden (the flares stand before all).
    bool ownDepth = false;
};

// The shaders by the names materials give. Every program reads the same vertex layout and the
// renderer's uniforms ("uModel", "uViewProjection", "uNormalMatrix", "uCameraPosition", "uTime", the
// lights); a material's properties reach the uniforms of the same name ("_Color", "_MainTex", ...).
class GlShaderLibrary {
public:
    // What an unknown shader name draws with.
    static constexpr const char* FallbackName = "Vertex Color Only";

    // The sun's terms the globe's fragment shaders share (SunLighting, DayFactor, Atmosphere and their
    // uniforms), for a shader added beside them.
    static const char* SunTerms();
    // Builds the built-in shaders; false when one does not compile.
    bool Init();
    // The shader of that name; an unknown name gets the fallback, with a warning the first time.
    GlShader& Find(std::string_view name);
    bool Has(std::string_view name) const { return byName.find(name) != byName.end(); }
    // Adds a shader under one or more names. The fragment source is appended to the common header
    // (version, inputs vWorld, vNormal, vUv, vColor, output fragColor, and vec3 Lighting(world, normal)).
    // A vertex body of its own follows the common vertex header (the layout, the renderer's matrices and
    // camera position, the outputs and void Emit(vec4 world), which writes them); empty takes the common
    // body, which emits the model's vertex.
    bool Add(const std::vector<std::string>& names, const std::string& fragmentBody, GlBlend blend,
        const std::string& vertexBody = {});

private:
    std::vector<std::unique_ptr<GlShader>> shaders;
    std::map<std::string, GlShader*, std::less<>> byName;
    std::set<std::string, std::less<>> warned;
};

} // namespace engine
