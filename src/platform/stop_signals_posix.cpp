/*
 * Blocks SIGINT and SIGTERM and takes them with sigwait, so no asynchronous handler ever runs.
 */
#include "platform/stop_signals.h"

#include <pthread.h>
#include <signal.h>

namespace lorvane::platform {
namespace {

sigset_t stop_signals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void hold_stop_requests()
{
    const sigset_t set = stop_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void wait_for_stop_request()
{
    const sigset_t set = stop_signals();
    int received = 0;
    // Retries until sigwait succeeds; which signal arrived is not used.
    while (sigwait(&set, &received) != 0) {
    }
}

} // namespace lorvane::platform
