#pragma once
// What the engine tests share: an observer that records every report in order and lets a test
// wait for a condition on them, quick settings, and rows made from ISBN lines.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "query/query_engine.h"
#include "worklist/result_list.h"

namespace lorvane::test {

class RecordingObserver final : public QueryObserver {
public:
    void status_changed(const Text &text) override;
    void progress_changed(const ProgressState &state) override;
    void catalogue_changed(DatabaseKind catalogue) override;
    void thread_count_text_changed(const Text &text) override;
    void message(const UserMessage &message) override;
    void batch_started(const BatchInfo &batch) override;
    void lookup_finished(const LookupReport &report) override;

    std::vector<Text> statuses() const;
    std::vector<ProgressState> progress() const;
    std::vector<DatabaseKind> catalogues() const;
    std::vector<Text> thread_count_texts() const;
    std::vector<UserMessage> messages() const;
    std::vector<BatchInfo> batches() const;
    std::vector<LookupReport> lookups() const;
    // Every report in order, one line each ("status …", "lookup …"), for order checks.
    std::vector<std::string> log() const;

    // Called on the reporting thread after each progress report is recorded (set it before the
    // run starts). A test pauses or resumes here, at an exact point of the run.
    std::function<void(const ProgressState &)> on_progress;

    // Waits until `condition` holds (checked after every report); false after `timeout`.
    bool wait_until(const std::function<bool()> &condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    void add(std::string line);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Text> statuses_;
    std::vector<ProgressState> progress_;
    std::vector<DatabaseKind> catalogues_;
    std::vector<Text> thread_count_texts_;
    std::vector<UserMessage> messages_;
    std::vector<BatchInfo> batches_;
    std::vector<LookupReport> lookups_;
    std::vector<std::string> log_;
};

// Settings for `service_url` without the waits of the window: no hold, no end wait, no pauses
// between steps.
QuerySettings quick_settings(const std::string &service_url);

// Imports `lines` as the import does (one row per line, numbered from 1).
void import_lines(ResultList &list, const std::vector<std::string> &lines);

// The status text without its time stamp (everything after the stamp "M-d hh:mm:ss").
Text without_stamp(const Text &status);
// Whether `status` starts with a stamp of the form "M-d hh:mm:ss".
bool has_stamp(const Text &status);

} // namespace lorvane::test
