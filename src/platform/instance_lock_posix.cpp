#include "platform/instance_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lorvane::platform {

std::unique_ptr<InstanceLock> InstanceLock::acquire(const std::filesystem::path &file, Result &result)
{
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        result = Result::Unavailable;
        return nullptr;
    }
    // flock belongs to the open file, not the process: a second open in this process is
    // refused as well, which is what a second window of the same program must see.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        result = errno == EWOULDBLOCK ? Result::HeldByAnother : Result::Unavailable;
        ::close(fd);
        return nullptr;
    }
    result = Result::Acquired;
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

InstanceLock::~InstanceLock()
{
    ::close(static_cast<int>(handle_)); // closing the descriptor releases the lock
}

} // namespace lorvane::platform
