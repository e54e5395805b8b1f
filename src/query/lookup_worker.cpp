#include "query/lookup_worker.h"

#include <array>

#include "marc/iso2709_reader.h"
#include "marc/summary.h"
#include "net/api_http_request.h"
#include "query/engine_core.h"
#include "query/lookup_request.h"
#include "text/gbk_literal.h"
#include "worklist/result_classification.h"

namespace lorvane::query_internal {
namespace {

// The list's title, publication and price of a record (GBK); all empty for no record. Read
// before the row is locked: the write then only copies.
marc::Summary record_columns(std::string_view record)
{
    if (record.empty())
        return {};
    // Each lookup thread reads one record after another: keep the reading's storage.
    thread_local marc::ParsedRecord parsed;
    marc::parse_record(record, parsed);
    return marc::summarize(parsed.record, marc::Charset::Gbk);
}

} // namespace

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
    core_.settle(*ticket_, report.result == LookupResult::Failed ? std::optional(report.row) : std::nullopt);
}

// In a step of the four-catalogue run (or a chained run) a miss found in an earlier source says
// nothing about this one, so a failed lookup takes the row's verdict away (a hit stays): the row
// stays without one, its reason naming the source ("Calis库：712 服务器未响应!"), unless the step's
// retries get an answer. Elsewhere the row keeps its cells and only the reason changes.
void LookupWorker::write_failure(const LookupSource &source, const Text &note, const CellPredicate &still_sent)
{
    ResultList &list = core_.list();
    const bool notes = core_.settings().failure_notes;
    if (ticket_->pass) {
        const Text reason = source_caption(source) + "："_gbk + note;
        const CellWrite writes[] = {{column::kResult, {}}, {column::kFailure, reason}};
        const CellTest tests[] = {{column::kIsbn, still_sent},
                                  {column::kResult, [](std::string_view verdict) { return !is_hit(verdict); }}};
        if (list.set_cells_by_id_if(row_, tests, {writes, notes ? 2u : 1u}) || !notes)
            return;
        const CellWrite write{column::kFailure, reason};
        list.set_cells_by_id_if(row_, column::kIsbn, still_sent, {&write, 1});
        return;
    }
    if (notes) {
        const CellWrite write{column::kFailure, note};
        list.set_cells_by_id_if(row_, column::kIsbn, still_sent, {&write, 1});
    }
}

// The columns describe the record the row holds, so a later miss (no record) empties them along
// with it.
bool LookupWorker::write_answer(const Text &verdict, const Text &record, const CellPredicate &still_sent)
{
    const QuerySettings &settings = core_.settings();
    const marc::Summary summary = settings.bibliographic_columns ? record_columns(record) : marc::Summary{};
    std::array<CellWrite, 6> writes{{{column::kResult, verdict}, {column::kMarc, record}}};
    std::size_t count = 2;
    if (settings.bibliographic_columns) {
        writes[count++] = {column::kTitle, summary.title};
        writes[count++] = {column::kPublication, summary.publication};
        writes[count++] = {column::kPrice, summary.price};
    }
    if (settings.failure_notes)
        writes[count++] = {column::kFailure, {}};
    return core_.list().set_cells_by_id_if(row_, column::kIsbn, still_sent, {writes.data(), count});
}

// Safe points, where "暂停" holds the lookup: before it reads and sends (or marks the length),
// before it writes its row, and before it gives its place back. Nothing is locked there.
//
// The ISBN is read after the first safe point, and every write lands only while the row still
// holds the very ISBN text that was read: a row corrected in place during the lookup never gets
// the old book's record.
void LookupWorker::run()
{
    LookupReport outcome;
    outcome.row = row_;
    ResultList &list = core_.list();

    if (!core_.safe_point(*ticket_)) {
        outcome.result = LookupResult::Abandoned;
        report(outcome);
        return;
    }
    const std::optional<Text> cell = list.cell_by_id(row_, column::kIsbn);
    if (!cell) {
        outcome.result = LookupResult::Dropped;
        report(outcome);
        return;
    }
    const CellPredicate still_sent = [sent = *cell](std::string_view now) { return now == sent; };
    const LookupSource source = core_.source();
    // A target is asked for the ISBN in the cell whatever its length (hyphens, a qualifier); the
    // service's length rule is the service's.
    const std::optional<Text> isbn = source.is_target() ? cell : lookup_isbn(*cell);
    if (!isbn) {
        // Nothing was asked, so no failure stands for the row any more.
        const CellWrite marks[] = {{column::kResult, kWrongLengthText}, {column::kFailure, {}}};
        const std::size_t count = core_.settings().failure_notes ? 2 : 1;
        const bool written = list.set_cells_by_id_if(row_, column::kIsbn, still_sent, {marks, count});
        outcome.result = written ? LookupResult::WrongLength : LookupResult::Dropped;
        outcome.verdict = kWrongLengthText;
        report(outcome);
        core_.safe_point(*ticket_);
        return;
    }

    if (source.is_target())
        ask_target(source, *isbn, still_sent, outcome);
    else
        ask_service(source.catalogue, *isbn, still_sent, outcome);
    report(outcome);
    if (outcome.result == LookupResult::Abandoned)
        return;

    // The hold throttles the requests; it applies whatever the answer was. A target has its own.
    const Milliseconds hold = source.is_target() ? source.target->target().pause : core_.settings().hold;
    if (core_.pause_for(hold))
        core_.safe_point(*ticket_);
}

void LookupWorker::ask_service(DatabaseKind catalogue, const Text &isbn, const CellPredicate &still_sent,
                               LookupReport &outcome)
{
    ApiHttpArguments arguments;
    arguments.timeout_seconds = core_.settings().request_timeout_seconds;
    arguments.cancel = &core_.cancel_flag();
    arguments.max_body_bytes = kLookupReplyMaxBytes;
    const Text response = ApiHttpRequest(lookup_url(core_.settings().service_url, catalogue, isbn), arguments);
    outcome.catalogue = catalogue;
    outcome.status_text = arguments.status_text;
    outcome.reached_service = !arguments.response_headers.empty();

    // Only a whole, successful reply with a verdict is an answer: a cut-off body may still hold
    // "<a>命中</a>" and half a record, and an error page holds none. Anything else leaves the
    // row's answer as it was (at most its failure note changes), so a failed re-lookup never
    // erases an earlier hit.
    const LookupReply reply = arguments.body_complete && is_success_status(arguments.status_text)
                                  ? parse_lookup_reply(response)
                                  : LookupReply{};
    if (!core_.safe_point(*ticket_)) {
        outcome.result = LookupResult::Abandoned;
        return;
    }
    if (reply.verdict.empty()) {
        write_failure(LookupSource::of(catalogue), lookup_failure_note(arguments.status_text, arguments.body_complete),
                      still_sent);
        outcome.result = core_.list().contains(row_) ? LookupResult::Failed : LookupResult::Dropped;
        return;
    }
    outcome.result =
        write_answer(reply.verdict, reply.record, still_sent) ? LookupResult::Answered : LookupResult::Dropped;
    outcome.verdict = reply.verdict;
}

// A target's hit writes 命中 and its record, a miss 未命中 and no record; a failure (the target's
// diagnostic, no connection, the time-out, a damaged record) is handled as the service's.
void LookupWorker::ask_target(const LookupSource &source, const Text &cell, const CellPredicate &still_sent,
                              LookupReport &outcome)
{
    const targets::TargetAnswer answer = source.target->look_up(cell, core_.cancel_flag());
    outcome.target = source.target->target().name;
    outcome.reached_service = answer.asked && answer.outcome != targets::TargetAnswer::Outcome::Failed;
    outcome.status_text = answer.failure;
    if (!core_.safe_point(*ticket_)) {
        outcome.result = LookupResult::Abandoned;
        return;
    }
    if (answer.outcome == targets::TargetAnswer::Outcome::Failed) {
        write_failure(source, answer.failure, still_sent);
        outcome.result = core_.list().contains(row_) ? LookupResult::Failed : LookupResult::Dropped;
        return;
    }
    const bool hit = answer.outcome == targets::TargetAnswer::Outcome::Hit;
    const Text verdict(hit ? kHitText : kMissText);
    outcome.result = write_answer(verdict, answer.record, still_sent) ? LookupResult::Answered : LookupResult::Dropped;
    outcome.verdict = verdict;
    if (hit) {
        outcome.found = answer.found;
        outcome.taken = answer.taken;
    }
}

} // namespace lorvane::query_internal
