#pragma once
// TargetNotes: which target answered a row, and which of several records it took, as the query
// engine reports each lookup (LookupReport). Written on the engine's threads, read by the record
// view on the GUI thread; a row's next answer replaces or clears its note. No Qt.
#include "query/query_observer.h"
#include "text/text.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace lorvane::app {

struct TargetNote {
    Text target;           // GBK name
    std::size_t found = 0; // records the target holds for the ISBN
    std::size_t taken = 0; // which of them the row got (from 1)
};

class TargetNotes final {
public:
    // A lookup that wrote its row's answer: a target's hit notes the target, any other answer
    // (a catalogue's, a miss) clears the row's note. A lookup that wrote no answer leaves it, as
    // it leaves the row's record.
    void note(const LookupReport &report);
    std::optional<TargetNote> find(RowId row) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::unordered_map<RowId, TargetNote> notes_;
};

// What the record view says of the row's source (GBK): "来自目标：NAME", followed by
// "，共N条，取第K条" when the target held several records for the ISBN.
Text target_note_text(const TargetNote &note);

} // namespace lorvane::app
