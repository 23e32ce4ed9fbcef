#pragma once

#include "engine/Math.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// One linked GLSL program with its uniform locations looked up once and kept. The setters act on
// the program in use and do nothing for a uniform the program does not have.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False, with the compiler's log, when either stage fails.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
    void Use() const;
    // -1 when the program has no such uniform.
    int Uniform(const std::string& uniform);
    bool Has(const std::string& uniform) { return Uniform(uniform) >= 0; }
    unsigned Id() const { return program; }

    void Set(const std::string& uniform, int value);
    void Set(const std::string& uniform, float value);
    void Set(const std::string& uniform, Vec3 value);
    void Set(const std::string& uniform, Vec4 value);
    void Set(const std::string& uniform, const glm::mat3& value);
    void Set(const std::string& uniform, const Mat4& value);
    void SetArray(const std::string& uniform, const Vec3* values, int count);
    void SetArray(const std::string& uniform, const float* values, int count);

private:
    unsigned program = 0;
    std::unordered_map<std::string, int> uniforms;
};

} // namespace engine
