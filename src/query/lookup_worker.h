#pragma once
// LookupWorker: the lookup of one row, addressed by its id. It reads the row's ISBN, applies
// the length rule, asks the service in the catalogue selected at that moment, writes the verdict
// and the record into the row (the record even when empty) if an answer came and the row still
// holds the ISBN it sent, keeps its place for the hold, and gives the place back on every path.
#include <memory>

#include "query/lookup_source.h"
#include "query/query_observer.h"
#include "text/text.h"
#include "worklist/result_list.h"

namespace lorvane::query_internal {

class EngineCore;
struct LookupTicket;

class LookupWorker final {
public:
    // The place is already claimed and `ticket` begun (EngineCore::begin_lookup).
    LookupWorker(EngineCore &core, RowId row, std::shared_ptr<LookupTicket> ticket);
    ~LookupWorker(); // gives the place back if run() did not
    LookupWorker(const LookupWorker &) = delete;
    LookupWorker &operator=(const LookupWorker &) = delete;

    void run();

private:
    void report(const LookupReport &report);
    // Asks the service's catalogue, or the target, and writes the row; fills `outcome`.
    void ask_service(DatabaseKind catalogue, const Text &isbn, const CellPredicate &still_sent, LookupReport &outcome);
    void ask_target(const LookupSource &source, const Text &cell, const CellPredicate &still_sent,
                    LookupReport &outcome);
    // An answer (a verdict, and the record even when empty) into the row.
    bool write_answer(const Text &verdict, const Text &record, const CellPredicate &still_sent);
    // A lookup that got no verdict: its reason, `note`, into the row (see lookup_worker.cpp).
    void write_failure(const LookupSource &source, const Text &note, const CellPredicate &still_sent);

    EngineCore &core_;
    RowId row_;
    std::shared_ptr<LookupTicket> ticket_;
};

} // namespace lorvane::query_internal
