/*
 * Records the engine's events under one mutex. lookup_finished updates the per-row maps (the
 * answering source, the earliest unresolved failing source, the records taken) and the run-wide
 * request counts. batch_started and begin_retry set the label that draw_locked redraws. The
 * readers take the same lock, so they can be called while lookups are still being reported.
 * Sources are plan numbers, and 0 means none.
 */
#include "cli/run_observer.h"

#include "text/encoding.h"
#include "worklist/result_classification.h"

namespace lorvane::cli {

using Clock = std::chrono::steady_clock;

RunObserver::RunObserver(const RunPlan &plan, std::FILE *out, bool live, int retries)
    : plan_(plan), out_(out), live_(live), retries_(retries)
{
}

void RunObserver::batch_started(const BatchInfo &batch)
{
    std::lock_guard lock(mutex_);
    // Each pass keeps its own line.
    if (live_ && drawn_)
        std::fputc('\n', out_);
    // The number is 0 when the batch's source is not in the plan; the label then falls back to the
    // catalogue caption.
    const std::size_t number = plan_.number_of(batch);
    label_ = number != 0 ? plan_.source(number).label() : gbk_to_utf8(catalogue_caption(batch.catalogue));
    // A retry prefix replaces the pass counter: for example "retry 1/3 Calis库" rather than "pass
    // 2/4 Calis库".
    if (!retry_.empty())
        label_ = retry_ + label_;
    else if (plan_.has_steps())
        label_ = "pass " + std::to_string(number) + "/" + std::to_string(plan_.size()) + " " + label_;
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
    const std::size_t source = plan_.number_of(report);
    if (report.catalogue || !report.target.empty()) {
        ++requests_;
        if (report.reached_service)
            ++reached_;
    }
    // Only an Answered lookup gives the row a source. Any other result removes its entry, so
    // answered_by then returns 0.
    const std::size_t answered = report.result == LookupResult::Answered ? source : 0;
    const auto before = answered_by_.find(report.row);
    const std::size_t was = before == answered_by_.end() ? 0 : before->second;
    if (answered != 0)
        answered_by_[report.row] = answered;
    else if (before != answered_by_.end())
        answered_by_.erase(before);
    // The listener hears only changes. A repeat answer from the same source, or a failure of a row
    // that had no answer, does not call it.
    if (answered != was && answer_listener_)
        answer_listener_(report.row, answered);
    // The records note changes only on an answer or a wrong-length result. A failed lookup leaves
    // the earlier note in place.
    if (answered != 0 || report.result == LookupResult::WrongLength) {
        if (report.found > 1)
            taken_[report.row] = {report.found, report.taken};
        else
            taken_.erase(report.row);
    }
    // A failure stands until the row is found, or its source (or an earlier one) answers: a miss
    // in a later source of a run with steps does not make up for it.
    const auto failed = failed_in_.find(report.row);
    // The smallest failing number is kept. Failures in sources 3 and then 1 leave 1, and a later
    // failure in 2 still leaves 1. A lookup with no source in the plan never records a failure.
    if (report.result == LookupResult::Failed && source != 0) {
        if (failed == failed_in_.end() || source < failed->second)
            failed_in_[report.row] = source;
    } else if (report.result == LookupResult::WrongLength ||
               (report.result == LookupResult::Answered &&
                (is_hit(report.verdict) || (failed != failed_in_.end() && source <= failed->second)))) {
        failed_in_.erase(report.row);
    }

    // An empty verdict counts as failed. A verdict that is neither a miss nor a hit counts only in
    // done.
    ++counts_.done;
    if (report.verdict.empty())
        ++counts_.failed;
    else if (is_miss(report.verdict))
        ++counts_.misses;
    else if (is_hit(report.verdict))
        ++counts_.hits;
    draw_locked(false);
}

void RunObserver::restore_answered_by(RowId row, std::size_t number)
{
    std::lock_guard lock(mutex_);
    // The number is written directly, without calling the answer listener.
    answered_by_[row] = number;
}

void RunObserver::catalogue_changed(DatabaseKind catalogue)
{
    source_turned(plan_.number_of(catalogue));
}

void RunObserver::target_selected(const Text &name)
{
    source_turned(plan_.number_of_target(name));
}

void RunObserver::source_turned(std::size_t number)
{
    // The listener hears only numbers that are in the plan.
    if (number != 0 && source_listener_)
        source_listener_(number);
}

void RunObserver::draw_locked(bool force)
{
    if (!live_)
        return;
    const Clock::time_point now = Clock::now();
    // Redraws at most once per 100 ms. Forced draws, the first draw and the draw where done
    // reaches total always go through.
    if (!force && drawn_ && now - last_draw_ < std::chrono::milliseconds(100) && counts_.done < counts_.total)
        return;
    // The rate is sampled only on an actual redraw, so the time left reflects the redraw times.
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

std::size_t RunObserver::failed_in(RowId row) const
{
    std::lock_guard lock(mutex_);
    const auto found = failed_in_.find(row);
    return found == failed_in_.end() ? 0 : found->second;
}

std::size_t RunObserver::answered_by(RowId row) const
{
    std::lock_guard lock(mutex_);
    const auto found = answered_by_.find(row);
    return found == answered_by_.end() ? 0 : found->second;
}

Text RunObserver::records_note(RowId row) const
{
    std::lock_guard lock(mutex_);
    const auto found = taken_.find(row);
    return found == taken_.end() ? Text() : targets::taken_note(found->second.first, found->second.second);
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
