#pragma once
// The process's environment variables, read as text.
#include <optional>
#include <string>
#include <string_view>

namespace lorvane::platform {

// The value of the environment variable `name` (ASCII) as UTF-8; nullopt when it is not set.
std::optional<std::string> environment_variable(std::string_view name);

} // namespace lorvane::platform
