#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace engine::test {

// Sets (or, with nullopt, unsets) an environment variable and puts the old value back on destruction.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string variableName, const std::optional<std::string>& value) : name(std::move(variableName))
    {
        if (const char* old = std::getenv(name.c_str()))
            previous = old;
        Apply(value);
    }
    ~ScopedEnvironment() { Apply(previous); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value) const
    {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

    std::string name;
    std::optional<std::string> previous;
};

} // namespace engine::test
