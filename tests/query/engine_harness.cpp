/*
 * Records each report it receives as a QueryObserver, both in one vector per kind of report and as
 * a line in a single ordered log, all under one mutex. Each record wakes threads blocked in
 * wait_until through a condition variable. Tests read copies of the records through the getters,
 * or block until a condition over them (or over the engine or the list) holds. A global test
 * environment serves one request before any test runs. The free helpers build zero-wait settings,
 * import ISBN lines into a list, and recognise or strip the time stamp that opens a status text.
 */
#include "engine_harness.h"

#include <gtest/gtest.h>

#include <regex>

#include "net/api_http_request.h"
#include "service/demo_data.h"
#include "support/running_service.h"

namespace lorvane::test {
namespace {

// The server library is not built with the thread sanitizer, which therefore cannot see how it
// publishes what it sets up on its first request (a one-time initialisation inside the library).
// Serving one request alone, before any test, and joining the server's threads orders that
// set-up before every later request.
class ServerLibraryWarmUp final : public testing::Environment {
public:
    // The service lives only inside this block, so its destructor stops it and joins its threads
    // before SetUp returns and the first test begins.
    void SetUp() override
    {
        RunningService service;
        // The reply is ignored: only the fact that the library has served one request matters
        // here.
        ApiHttpRequest(service.base_url() + "/marc_t.asp?t=20241001&lx=1&id=" + service::demo_isbn(0));
    }
};

// Registers the environment during static initialisation, before the test runs; the variable
// exists only for that side effect, and gtest takes ownership of the environment object.
[[maybe_unused]] testing::Environment *const warm_up = testing::AddGlobalTestEnvironment(new ServerLibraryWarmUp);

} // namespace

// The caller must already hold mutex_. Every report method calls this last, so a woken waiter sees
// the log and the per-kind vector updated together.
void RecordingObserver::add(std::string line)
{
    log_.push_back(std::move(line));
    changed_.notify_all();
}

void RecordingObserver::status_changed(const Text &text)
{
    std::lock_guard lock(mutex_);
    statuses_.push_back(text);
    add("status " + text);
}

// The record is made in an inner block so that the lock is released before on_progress runs. A
// callback that pauses the run or reads the observer's getters would otherwise block on, or try to
// lock again, the non-recursive mutex_.
void RecordingObserver::progress_changed(const ProgressState &state)
{
    {
        std::lock_guard lock(mutex_);
        progress_.push_back(state);
        add("progress " + std::to_string(state.visible) + " " + std::to_string(state.maximum) + " " +
            std::to_string(state.position));
    }
    if (on_progress)
        on_progress(state);
}

void RecordingObserver::catalogue_changed(DatabaseKind catalogue)
{
    std::lock_guard lock(mutex_);
    catalogues_.push_back(catalogue);
    add("catalogue " + std::to_string(lx_of(catalogue)));
}

void RecordingObserver::thread_count_text_changed(const Text &text)
{
    std::lock_guard lock(mutex_);
    thread_count_texts_.push_back(text);
    add("threads " + text);
}

void RecordingObserver::message(const UserMessage &message)
{
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
    add("message " + message.text);
}

void RecordingObserver::batch_started(const BatchInfo &batch)
{
    std::lock_guard lock(mutex_);
    batches_.push_back(batch);
    add("batch " + std::to_string(batch.rows));
}

void RecordingObserver::lookup_finished(const LookupReport &report)
{
    std::lock_guard lock(mutex_);
    lookups_.push_back(report);
    // The result is logged as its integer value, so order checks compare numbers rather than
    // names.
    add("lookup " + std::to_string(static_cast<int>(report.result)));
}

// Each getter returns a copy taken under the lock, so a test can walk the copy while the engine
// keeps reporting on other threads.
std::vector<Text> RecordingObserver::statuses() const
{
    std::lock_guard lock(mutex_);
    return statuses_;
}

std::vector<ProgressState> RecordingObserver::progress() const
{
    std::lock_guard lock(mutex_);
    return progress_;
}

std::vector<DatabaseKind> RecordingObserver::catalogues() const
{
    std::lock_guard lock(mutex_);
    return catalogues_;
}

std::vector<Text> RecordingObserver::thread_count_texts() const
{
    std::lock_guard lock(mutex_);
    return thread_count_texts_;
}

std::vector<UserMessage> RecordingObserver::messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<BatchInfo> RecordingObserver::batches() const
{
    std::lock_guard lock(mutex_);
    return batches_;
}

std::vector<LookupReport> RecordingObserver::lookups() const
{
    std::lock_guard lock(mutex_);
    return lookups_;
}

std::vector<std::string> RecordingObserver::log() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

// The condition runs with the lock released because it may call the getters, which lock mutex_
// themselves. Between checks the wait lasts at most 20 ms even if no report arrives, so conditions
// on the engine or the list are still re-read. With the default 60 s timeout that is roughly 3000
// checks in the worst case.
bool RecordingObserver::wait_until(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        lock.unlock();
        const bool met = condition();
        lock.lock();
        if (met)
            return true;
        // Conditions may also read the engine or the list: look again now and then.
        if (changed_.wait_until(lock,
                                std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20))) ==
                std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline)
            return condition();
    }
}

// All four waits are zero so that a run ends as soon as its lookups do; callers change further
// fields, such as the timeout or the thread count, on the returned copy.
QuerySettings quick_settings(const std::string &service_url)
{
    QuerySettings settings;
    settings.service_url = service_url;
    settings.hold = std::chrono::milliseconds(0);
    settings.end_wait = std::chrono::milliseconds(0);
    settings.step_pause = std::chrono::milliseconds(0);
    settings.switch_pause = std::chrono::milliseconds(0);
    return settings;
}

// Every line, the last one included, is followed by CR LF, and the list is emptied first, so the
// rows are exactly these lines in order. An empty vector leaves an empty list.
void import_lines(ResultList &list, const std::vector<std::string> &lines)
{
    Text text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    list.clear();
    list.append_imported_lines(std::move(text));
}

// The pattern is anchored with ^, so a stamp-shaped text later in the status does not count.
bool has_stamp(const Text &status)
{
    static const std::regex stamp("^[0-9]{1,2}-[0-9]{1,2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
    return std::regex_search(status, stamp);
}

// The match covers one or two digits, a dash, one or two digits, a space and three two-digit
// groups: 12 characters with one-digit leading parts, 14 with two-digit ones. Only the match is
// cut, so a space that followed the stamp stays at the front of the result. A status without a
// stamp comes back unchanged.
Text without_stamp(const Text &status)
{
    static const std::regex stamp("^[0-9]{1,2}-[0-9]{1,2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
    std::smatch match;
    if (!std::regex_search(status, match, stamp))
        return status;
    return status.substr(static_cast<std::size_t>(match.length(0)));
}

} // namespace lorvane::test
