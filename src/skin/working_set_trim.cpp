// The working-set trim: the process gives unused heap pages back to the system when the
// application is deactivated. No program is written or started for it.
#include "skin/skin_engine.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace lorvane::skin {
namespace {

void trim_working_set()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#elif defined(_WIN32)
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
#endif
}

} // namespace

void trim_working_set_async()
{
    // A worker of the global pool: it touches no engine state, and a second deactivation while
    // one trim runs simply starts another.
    QThreadPool::globalInstance()->start([] { trim_working_set(); });
}

} // namespace lorvane::skin
