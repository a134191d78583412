#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support
{
/** Sets one environment variable for a scope (unsets it when the value is null) and puts back what was there. */
class ScopedEnv
{
public:
    ScopedEnv (const char* variableName, const char* value) : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    ~ScopedEnv()
    {
        if (previous)
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

    ScopedEnv (const ScopedEnv&) = delete;
    ScopedEnv& operator= (const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};
} // namespace testing_support
