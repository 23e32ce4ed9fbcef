#include "engine/sdl/GlProgram.h"

#include "engine/Log.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {

namespace {

unsigned Compile(GLenum stage, const char* source, std::string_view name)
{
    const unsigned shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(size_t(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        Log::Error("Shader '" + std::string(name) + "' does not compile: " + text.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram()
{
    if (program)
        glDeleteProgram(program);
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource)
{
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (!vs || !fs)
        return false;
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(program, sizeof text, nullptr, text);
        Log::Error("Shader '" + std::string(name) + "' does not link: " + text);
        return false;
    }
    return true;
}

void GlProgram::Use() const { glUseProgram(program); }

int GlProgram::Uniform(const std::string& uniform)
{
    const auto it = uniforms.find(uniform);
    if (it != uniforms.end())
        return it->second;
    const int location = glGetUniformLocation(program, uniform.c_str());
    uniforms.emplace(uniform, location);
    return location;
}

} // namespace engine
