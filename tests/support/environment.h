#pragma once
// Environment variables set for one test and put back after it, on both systems.
#include <optional>
#include <string>

namespace lorvane::test {

// Sets `name` to `value`, or removes it when `value` is nullopt.
void set_environment(const std::string &name, const std::optional<std::string> &value);
std::optional<std::string> environment(const std::string &name);

// Sets a variable for as long as the object lives, then puts the old value back.
class ScopedEnvironment final {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string> &value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

} // namespace lorvane::test
