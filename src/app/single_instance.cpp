#include "app/single_instance.h"

#include "platform/instance_lock.h"
#include "platform/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace lorvane::app {

InstanceLock::InstanceLock(std::unique_ptr<platform::InstanceLock> held) : held_(std::move(held)) {}

InstanceLock::~InstanceLock() = default; // the platform's lock lets go with it

QString instance_lock_path(const QString &name, const QString &folder)
{
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

QString default_runtime_folder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return folder;
}

std::unique_ptr<InstanceLock> acquire_instance_lock(const QString &name, const QString &folder)
{
    QDir().mkpath(folder);
    platform::InstanceLock::Result result{};
    std::unique_ptr<platform::InstanceLock> held = platform::InstanceLock::acquire(
        platform::path_from_utf8(instance_lock_path(name, folder).toStdString()), result);
    if (result == platform::InstanceLock::Result::HeldByAnother) {
        return nullptr;
    }
    // Where no lock can be made the program runs unguarded rather than refuse to run at all.
    return std::make_unique<InstanceLock>(std::move(held));
}

} // namespace lorvane::app
