#pragma once
// The lock that keeps a second copy of the program from running for the same user.
#include <cstdint>
#include <filesystem>
#include <memory>

namespace lorvane::platform {

class InstanceLock final {
public:
    enum class Result {
        Acquired,
        HeldByAnother, // another process holds it
        Unavailable,   // no lock can be made here (the caller decides whether to run unguarded)
    };

    // Takes the lock named by `file` without waiting (Linux: flock on that file, made 0600;
    // Windows: a named mutex of this session, the file's name being its name). The lock lasts
    // as long as the object.
    static std::unique_ptr<InstanceLock> acquire(const std::filesystem::path &file, Result &result);

    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

private:
    explicit InstanceLock(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;
};

} // namespace lorvane::platform
