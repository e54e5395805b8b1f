// The working-set trim: the process gives unused heap pages back to the system when the
// application is deactivated. No program is written or started for it.
#include "platform/memory.h"
#include "skin/skin_engine.h"

#include <QThreadPool>

namespace lorvane::skin {

void trim_working_set_async()
{
    // A worker of the global pool: it touches no engine state, and a second deactivation while
    // one trim runs simply starts another.
    QThreadPool::globalInstance()->start([] { platform::trim_working_set(); });
}

} // namespace lorvane::skin
