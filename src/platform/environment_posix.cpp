/*
 * Copies the value out of getenv's storage into a string; an unset variable gives nullopt.
 */
#include <cstdlib>

#include "platform/environment.h"

namespace lorvane::platform {

std::optional<std::string> environment_variable(std::string_view name)
{
    const char *value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

} // namespace lorvane::platform
