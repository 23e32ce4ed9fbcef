#include "engine/sdl/GlProgram.h"

#include "engine/Log.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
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

void GlProgram::Set(const std::string& uniform, int value)
{
    if (const int at = Uniform(uniform); at >= 0)
        glUniform1i(at, value);
}

void GlProgram::Set(const std::string& uniform, float value)
{
    if (const int at = Uniform(uniform); at >= 0)
        glUniform1f(at, value);
}

void GlProgram::Set(const std::string& uniform, Vec3 value)
{
    if (const int at = Uniform(uniform); at >= 0)
        glUniform3fv(at, 1, glm::value_ptr(value));
}

void GlProgram::Set(const std::string& uniform, Vec4 value)
{
    if (const int at = Uniform(uniform); at >= 0)
        glUniform4fv(at, 1, glm::value_ptr(value));
}

void GlProgram::Set(const std::string& uniform, const glm::mat3& value)
{
    if (const int at = Uniform(uniform); at >= 0)
        glUniformMatrix3fv(at, 1, GL_FALSE, glm::value_ptr(value));
}

void GlProgram::Set(const std::string& uniform, const Mat4& value)
{
    if (const int at = Uniform(uniform); at >= 0)
        glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(value));
}

void GlProgram::SetArray(const std::string& uniform, const Vec3* values, int count)
{
    if (const int at = Uniform(uniform); at >= 0 && count > 0)
        glUniform3fv(at, count, glm::value_ptr(values[0]));
}

void GlProgram::SetArray(const std::string& uniform, const float* values, int count)
{
    if (const int at = Uniform(uniform); at >= 0 && count > 0)
        glUniform1fv(at, count, values);
}

} // namespace engine
