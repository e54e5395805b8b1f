#include "query/lookup_worker.h"

#include "net/api_http_request.h"
#include "query/engine_core.h"
#include "query/lookup_request.h"
#include "worklist/result_classification.h"

namespace lorvane::query_internal {

LookupWorker::LookupWorker(EngineCore &core, RowId row, std::shared_ptr<LookupTicket> ticket)
    : core_(core), row_(row), ticket_(std::move(ticket))
{
}

LookupWorker::~LookupWorker()
{
    core_.finish(*ticket_);
}

// The observer hears of the row before the lookup counts as settled, so a pass that waits for
// its rows has heard of every one of them.
void LookupWorker::report(const LookupReport &report)
{
    if (QueryObserver *o = core_.observer())
        o->lookup_finished(report);
    core_.settle(*ticket_);
}

// Safe points, where "暂停" holds the lookup: before it sends (or marks the length), before it
// writes its row, and before it gives its place back. Nothing is locked there.
void LookupWorker::run()
{
    LookupReport outcome;
    outcome.row = row_;
    ResultList &list = core_.list();

    const std::optional<Text> cell = list.cell_by_id(row_, column::kIsbn);
    if (!cell) {
        outcome.result = LookupResult::Dropped;
        report(outcome);
        return;
    }
    if (!core_.safe_point(*ticket_)) {
        outcome.result = LookupResult::Abandoned;
        report(outcome);
        return;
    }
    const std::optional<Text> isbn = lookup_isbn(*cell);
    if (!isbn) {
        const bool written = list.set_cell_by_id(row_, column::kResult, kWrongLengthText);
        outcome.result = written ? LookupResult::WrongLength : LookupResult::Dropped;
        outcome.verdict = kWrongLengthText;
        report(outcome);
        core_.safe_point(*ticket_);
        return;
    }

    const DatabaseKind catalogue = core_.catalogue();
    ApiHttpArguments arguments;
    arguments.timeout_seconds = core_.settings().request_timeout_seconds;
    arguments.cancel = &core_.cancel_flag();
    const Text response = ApiHttpRequest(lookup_url(core_.settings().service_url, catalogue, *isbn), arguments);
    outcome.catalogue = catalogue;
    outcome.status_text = arguments.status_text;
    outcome.reached_service = !arguments.response_headers.empty();

    // A reply that did not arrive whole is no answer: a cut-off body may still hold "<a>命中</a>"
    // and half a record.
    const LookupReply reply = arguments.body_complete ? parse_lookup_reply(response) : LookupReply{};
    if (!core_.safe_point(*ticket_)) {
        outcome.result = LookupResult::Abandoned;
        report(outcome);
        return;
    }
    const bool written = list.set_cells_by_id(row_, {{column::kResult, reply.verdict}, {column::kMarc, reply.record}});
    if (!written)
        outcome.result = LookupResult::Dropped;
    else
        outcome.result = reply.verdict.empty() ? LookupResult::Failed : LookupResult::Answered;
    outcome.verdict = reply.verdict;
    report(outcome);

    // The hold throttles the requests; it applies whatever the answer was.
    if (core_.pause_for(core_.settings().hold))
        core_.safe_point(*ticket_);
}

} // namespace lorvane::query_internal
