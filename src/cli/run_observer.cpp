#include "cli/run_observer.h"

#include "text/encoding.h"
#include "worklist/result_classification.h"

namespace lorvane::cli {

using Clock = std::chrono::steady_clock;

RunObserver::RunObserver(std::FILE *out, bool live, bool all_catalogues, int retries)
    : out_(out), live_(live), all_catalogues_(all_catalogues), retries_(retries)
{
}

void RunObserver::batch_started(const BatchInfo &batch)
{
    std::lock_guard lock(mutex_);
    // Each pass keeps its own line.
    if (live_ && drawn_)
        std::fputc('\n', out_);
    if (batch.retry == 0)
        ++pass_;
    label_ = gbk_to_utf8(catalogue_caption(batch.catalogue));
    if (!retry_.empty())
        label_ = retry_ + label_;
    else if (all_catalogues_)
        label_ = "pass " + std::to_string(pass_) + "/4 " + label_;
    if (batch.retry > 0)
        label_ += " retry " + std::to_string(batch.retry) + "/" + std::to_string(retries_);
    counts_ = PassCounts{};
    rate_.reset();
    counts_.total = batch.rows;
    draw_locked(true);
}

void RunObserver::lookup_finished(const LookupReport &report)
{
    std::lock_guard lock(mutex_);
    ++lookups_;
    if (report.catalogue) {
        ++requests_;
        if (report.reached_service)
            ++reached_;
    }
    const int answered = report.result == LookupResult::Answered && report.catalogue ? lx_of(*report.catalogue) : 0;
    const auto before = answered_by_.find(report.row);
    const int was = before == answered_by_.end() ? 0 : before->second;
    if (answered != 0)
        answered_by_[report.row] = answered;
    else if (before != answered_by_.end())
        answered_by_.erase(before);
    if (answered != was && answer_listener_)
        answer_listener_(report.row, answered);
    // A failure stands until the row is found, or its catalogue (or an earlier one) answers: a
    // miss in a later catalogue of a four-catalogue run does not make up for it.
    const auto failed = failed_in_.find(report.row);
    if (report.result == LookupResult::Failed && report.catalogue) {
        const int lx = lx_of(*report.catalogue);
        if (failed == failed_in_.end() || lx < failed->second)
            failed_in_[report.row] = lx;
    } else if (report.result == LookupResult::WrongLength ||
               (report.result == LookupResult::Answered &&
                (is_hit(report.verdict) ||
                 (report.catalogue && failed != failed_in_.end() && lx_of(*report.catalogue) <= failed->second)))) {
        failed_in_.erase(report.row);
    }

    ++counts_.done;
    if (report.verdict.empty())
        ++counts_.failed;
    else if (is_miss(report.verdict))
        ++counts_.misses;
    else if (is_hit(report.verdict))
        ++counts_.hits;
    draw_locked(false);
}

void RunObserver::restore_answered_by(RowId row, int lx)
{
    std::lock_guard lock(mutex_);
    answered_by_[row] = lx;
}

void RunObserver::catalogue_changed(DatabaseKind catalogue)
{
    if (catalogue_listener_)
        catalogue_listener_(catalogue);
}

void RunObserver::draw_locked(bool force)
{
    if (!live_)
        return;
    const Clock::time_point now = Clock::now();
    if (!force && drawn_ && now - last_draw_ < std::chrono::milliseconds(100) && counts_.done < counts_.total)
        return;
    rate_.note(counts_.done, now);
    // Back to the start of the line, the text, then clear what an earlier, longer text left.
    std::fprintf(out_, "\r%s\x1B[K", live_text(label_, counts_, rate_.rate()).c_str());
    std::fflush(out_);
    last_draw_ = now;
    drawn_ = true;
}

void RunObserver::finish()
{
    std::lock_guard lock(mutex_);
    if (live_ && drawn_) {
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

void RunObserver::begin_retry(int attempt, int attempts)
{
    std::lock_guard lock(mutex_);
    retry_ = "retry " + std::to_string(attempt) + "/" + std::to_string(attempts) + " ";
}

int RunObserver::failed_in(RowId row) const
{
    std::lock_guard lock(mutex_);
    const auto found = failed_in_.find(row);
    return found == failed_in_.end() ? 0 : found->second;
}

int RunObserver::answered_by(RowId row) const
{
    std::lock_guard lock(mutex_);
    const auto found = answered_by_.find(row);
    return found == answered_by_.end() ? 0 : found->second;
}

std::size_t RunObserver::lookups() const
{
    std::lock_guard lock(mutex_);
    return lookups_;
}

std::size_t RunObserver::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t RunObserver::reached_service() const
{
    std::lock_guard lock(mutex_);
    return reached_;
}

} // namespace lorvane::cli
