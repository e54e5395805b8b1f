#include "targets/target_client.h"

#include <mutex>
#include <vector>

#include "marc/marc8.h"
#include "platform/yaz_library.h"

#include "targets/isbn_query.h"
#include "targets/record_choice.h"
#include "targets/record_landing.h"
#include "targets/zoom_session.h"

namespace lorvane::targets {

namespace {

// ZOOM creates the mutex of its result-set count with the first result set, unguarded: two
// lookup threads making their first search at once would each create one. One search queued on
// a connection that never connects (async, no host: nothing is sent) makes it here.
void first_result_set(const platform::YazFunctions &yaz)
{
    ZOOM_options options = yaz.ZOOM_options_create();
    yaz.ZOOM_options_set(options, "async", "1");
    ZOOM_connection connection = yaz.ZOOM_connection_create(options);
    ZOOM_resultset results = yaz.ZOOM_connection_search_pqf(connection, "@attr 1=7 0");
    yaz.ZOOM_resultset_destroy(results);
    yaz.ZOOM_connection_destroy(connection);
    yaz.ZOOM_options_destroy(options);
}

} // namespace

void initialise_targets()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Loads YAZ here, on the main thread; without it every lookup fails with a reason.
        const platform::YazFunctions *yaz = platform::yaz();
        if (yaz == nullptr)
            return;
        yaz->yaz_init_globals();
        // YAZ's allocator and memory pools look their log settings up on first use, unguarded.
        marc::initialise_marc8();
        yaz->nmem_destroy(yaz->nmem_create());
        first_result_set(*yaz);
        yaz->xmlInitParser();
    });
}

// The idle sessions, kept for the next lookup: a Z39.50 session is meant to serve many
// searches, and its Init costs a round trip.
struct TargetClient::Connections {
    std::mutex mutex;
    std::vector<std::unique_ptr<ZoomSession>> idle;
};

TargetClient::TargetClient(Target target) : TargetClient(std::move(target), platform::yaz()) {}

TargetClient::TargetClient(Target target, const platform::YazFunctions *yaz)
    : target_(std::move(target)), yaz_(yaz), connections_(std::make_unique<Connections>())
{
}

TargetClient::~TargetClient() = default;

namespace {

TargetAnswer failed_answer(Text failure)
{
    TargetAnswer answer;
    answer.outcome = TargetAnswer::Outcome::Failed;
    answer.failure = std::move(failure);
    return answer;
}

// The records the search brought, landed; the first record's failure when none could be.
TargetAnswer answer_from(const platform::YazFunctions &yaz, const SearchOutcome &outcome,
                         const std::vector<std::string> &forms, RecordEncoding encoding)
{
    TargetAnswer answer;
    answer.found = outcome.found;
    if (outcome.found == 0) {
        answer.outcome = TargetAnswer::Outcome::Miss;
        return answer;
    }
    std::vector<Text> landed;
    std::vector<std::size_t> positions; // of each landed record among those found
    Text first_failure;
    for (std::size_t i = 0; i < outcome.records.size(); ++i) {
        const RawRecord &raw = outcome.records[i];
        LandedRecord record =
            raw.failure.empty() ? land_record(yaz, raw.bytes, raw.xml, encoding) : LandedRecord{{}, raw.failure};
        if (record.record.empty()) {
            if (first_failure.empty())
                first_failure = std::move(record.failure);
            continue;
        }
        landed.push_back(std::move(record.record));
        positions.push_back(i);
    }
    if (landed.empty())
        return failed_answer(first_failure.empty() ? Text("目标服务器未送回记录"_gbk) : first_failure);
    const std::size_t chosen = choose_record(landed, forms);
    answer.outcome = TargetAnswer::Outcome::Hit;
    answer.record = std::move(landed[chosen]);
    answer.taken = positions[chosen] + 1;
    return answer;
}

} // namespace

TargetAnswer TargetClient::look_up(std::string_view isbn_cell, const std::atomic<bool> &cancel)
{
    const std::vector<std::string> forms = isbn_forms(isbn_cell);
    if (forms.empty()) {
        // Nothing a catalogue could hold under an ISBN index: a miss, without asking.
        TargetAnswer answer;
        answer.outcome = TargetAnswer::Outcome::Miss;
        answer.asked = false;
        return answer;
    }
    if (yaz_ == nullptr)
        return failed_answer(Text("无法加载YAZ库（"_gbk) + platform::kYazLibrary + "）"_gbk);
    const std::string index = isbn_index_of(target_);
    const std::string query = target_.protocol == Protocol::Sru ? cql_query(forms, index) : pqf_query(forms, index);
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(target_.timeout_seconds);

    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<ZoomSession> session;
        {
            const std::lock_guard lock(connections_->mutex);
            if (!connections_->idle.empty()) {
                session = std::move(connections_->idle.back());
                connections_->idle.pop_back();
            }
        }
        const bool reused = session != nullptr;
        if (!session)
            session = std::make_unique<ZoomSession>(target_, *yaz_);
        SearchOutcome outcome = session->search(query, deadline, cancel);
        if (session->reusable()) {
            const std::lock_guard lock(connections_->mutex);
            if (connections_->idle.size() < static_cast<std::size_t>(std::max(1, target_.connections)))
                connections_->idle.push_back(std::move(session));
        }
        // A kept session the server has closed meanwhile gets one fresh connection.
        if (outcome.status == SearchOutcome::Status::ConnectionFailed && reused && attempt == 0)
            continue;
        if (outcome.status != SearchOutcome::Status::Done)
            return failed_answer(std::move(outcome.failure));
        return answer_from(*yaz_, outcome, forms, target_.record_encoding);
    }
}

} // namespace lorvane::targets
