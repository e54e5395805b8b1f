#pragma once
// The single-instance guard: an exclusive lock on a file named after the program in the
// per-user runtime folder. The system releases the lock when the process ends, however it
// ends, so a copy started after the first one has gone always runs.
#include <QString>

#include <memory>

namespace lorvane::platform {
class InstanceLock;
}

namespace lorvane::app {

class InstanceLock final {
public:
    explicit InstanceLock(std::unique_ptr<platform::InstanceLock> held); // null: guards nothing
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

private:
    std::unique_ptr<platform::InstanceLock> held_;
};

// "<folder>/<name>.lock".
QString instance_lock_path(const QString &name, const QString &folder);

// The per-user runtime folder (XDG_RUNTIME_DIR on Linux).
QString default_runtime_folder();

// Takes the lock of `name` in `folder`; null when another running copy holds it. Where no
// lock file can be made the program runs unguarded (a lock that guards nothing).
std::unique_ptr<InstanceLock> acquire_instance_lock(const QString &name, const QString &folder);

} // namespace lorvane::app
