#include "app/single_instance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lorvane::app {

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0) {
        ::close(fd_); // closing the descriptor releases the lock
    }
}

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
    const QByteArray path = QFile::encodeName(instance_lock_path(name, folder));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // No lock file can be made here: run unguarded rather than refuse to run at all.
        return std::make_unique<InstanceLock>(-1);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held_by_another = errno == EWOULDBLOCK;
        ::close(fd);
        return held_by_another ? nullptr : std::make_unique<InstanceLock>(-1);
    }
    return std::make_unique<InstanceLock>(fd);
}

} // namespace lorvane::app
