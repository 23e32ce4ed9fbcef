#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// One linked GLSL program with its uniform locations looked up once and kept.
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
    unsigned Id() const { return program; }

private:
    unsigned program = 0;
    std::unordered_map<std::string, int> uniforms;
};

} // namespace engine
