/*
 * Keeps, for each row, the target that answered it and which of its records was taken. A single
 * mutex guards the map across threads: note replaces or drops a row's entry, find copies it out,
 * and clear empties every row.
 */
#include "app/target_notes.h"

#include "targets/target_client.h"
#include "text/gbk_literal.h"

namespace lorvane::app {

void TargetNotes::note(const LookupReport &report)
{
    // Any result other than Answered returns before taking the lock, so the row keeps whatever
    // note it had.
    if (report.result != LookupResult::Answered)
        return;
    std::lock_guard lock(mutex_);
    if (!report.target.empty() && report.found > 0)
        notes_[report.row] = {report.target, report.found, report.taken};
    else
        notes_.erase(report.row);
}

std::optional<TargetNote> TargetNotes::find(RowId row) const
{
    std::lock_guard lock(mutex_);
    const auto found = notes_.find(row);
    if (found == notes_.end())
        return std::nullopt;
    return found->second;
}

void TargetNotes::clear()
{
    std::lock_guard lock(mutex_);
    notes_.clear();
}

Text target_note_text(const TargetNote &note)
{
    Text text = "来自目标："_gbk + note.target;
    // With a single record only the name shows; with found 3 and taken 2, the taken_note text
    // follows a comma.
    if (note.found > 1)
        text += "，"_gbk + targets::taken_note(note.found, note.taken);
    return text;
}

} // namespace lorvane::app
