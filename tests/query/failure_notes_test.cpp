// With failure notes on, a lookup that got no answer writes why into column 10 and leaves the
// row's answer alone; its next answer empties the note; 重查失败 looks up again exactly the
// rows that hold a note, as the service's request log shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <httplib.h>
#include <mutex>
#include <optional>

#include "engine_harness.h"
#include "net/http_failure.h"
#include "query/lookup_request.h"
#include "service/demo_data.h"
#include "support/running_service.h"
#include "worklist/result_classification.h"
#include "worklist/status_texts.h"

namespace lorvane {
namespace {

// The one-second timeout makes the hang case end in about a second per request instead of waiting
// for the default.
QuerySettings noting_settings(const std::string &url)
{
    QuerySettings settings = test::quick_settings(url);
    settings.failure_notes = true;
    settings.request_timeout_seconds = 1; // for the answers that never come
    return settings;
}

// Each call builds and destroys its own engine, so every run uses only the settings given. A
// failed ASSERT here returns from this helper alone, and the calling test carries on.
void run_query_all(ResultList &list, const QuerySettings &settings)
{
    QueryEngine engine(list, settings);
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
}

// One fault kind together with the prefix its note must have; the no-fault case points the run at
// a closed port.
struct NoteCase {
    std::optional<service::FaultKind> fault; // none: nothing listens on the port
    std::string note_start;                  // what column 10 starts with
};

class FailureNote : public testing::TestWithParam<NoteCase> {};

TEST_P(FailureNote, NamesTheReasonKeepsTheAnswerAndGoesWithTheNextAnswer)
{
    const NoteCase &c = GetParam();
    test::RunningService healthy;
    // Only rows from in_first are used, so the first run against the healthy service hits on every
    // row and gives a full answer to compare against.
    const std::vector<std::string> isbns(service::demo_data().in_first.begin(),
                                         service::demo_data().in_first.begin() + 3);
    ResultList list;
    test::import_lines(list, isbns);
    // The snapshot of the answered rows is taken after this run: it is the state that the failing
    // run must leave intact and that the third run must restore.
    run_query_all(list, noting_settings(healthy.base_url()));
    std::vector<ResultRow> answered;
    for (std::size_t i = 0; i < list.size(); ++i) {
        answered.push_back(*list.row(i));
        ASSERT_EQ(answered.back().cells[column::kResult], kHitText);
        ASSERT_EQ(answered.back().cells[column::kFailure], "");
    }

    std::optional<test::RunningService> failing;
    // The temporary service is destroyed at the end of this statement, so unless the fault branch
    // replaces the URL, the run targets a local port that nothing serves.
    std::string url = "http://127.0.0.1:" + std::to_string(test::RunningService().port()); // refused once gone
    if (c.fault) {
        service::ServiceOptions options;
        // A rate of 1.0 makes every request fail in the chosen way.
        options.faults = {{*c.fault, 1.0}};
        failing.emplace(std::move(options));
        url = failing->base_url();
    }
    run_query_all(list, noting_settings(url));
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(isbns[i]);
        ResultRow row = *list.row(i);
        const Text note = row.cells[column::kFailure];
        // Only the prefix is compared, because the rest of the note can vary from one run to the
        // next. A note shorter than the prefix is returned whole by substr and so fails the
        // comparison.
        EXPECT_EQ(note.substr(0, c.note_start.size()), c.note_start) << note;
        // Clearing the note and comparing the whole row checks that the failed run changed nothing
        // but column 10: verdict, record and all other cells stay as they were.
        row.cells[column::kFailure].clear();
        EXPECT_EQ(row.cells, answered[i].cells) << "only the note changed";
    }

    // A third run against the healthy service must produce exactly the first snapshot, with column
    // 10 empty again.
    run_query_all(list, noting_settings(healthy.base_url()));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.row(i)->cells, answered[i].cells) << "the next answer empties the note";
}

// The name generator turns each case into its fault-kind name, or refused for the closed port, so
// a failing case can be identified in the test output.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailureNote,
    testing::Values(NoteCase{std::nullopt, "7"}, // a request failure text (the connection was refused)
                    NoteCase{service::FaultKind::error, "500 "}, NoteCase{service::FaultKind::reset, "7"},
                    NoteCase{service::FaultKind::hang, std::string(http_failure::kNoResponse)},
                    NoteCase{service::FaultKind::truncate, std::string(http_failure::kRead)},
                    NoteCase{service::FaultKind::garbage, std::string(kNoVerdictText)}),
    [](const testing::TestParamInfo<NoteCase> &c) {
        return c.param.fault ? std::string(service::fault_kind_name(*c.param.fault)) : std::string("refused");
    });

// Every request fails with an error reply here, so an empty column 10 can only come from the
// setting being off.
TEST(FailureNote, IsNotWrittenWhenSwitchedOff)
{
    service::ServiceOptions options;
    options.faults = {{service::FaultKind::error, 1.0}};
    test::RunningService failing(std::move(options));
    ResultList list;
    test::import_lines(list, {service::demo_data().in_first[0]});
    QuerySettings settings = noting_settings(failing.base_url());
    settings.failure_notes = false;
    run_query_all(list, settings);
    EXPECT_EQ(list.cell(0, column::kFailure), "");
}

// A five-character line fails the length rule (the LookupIsbn cases accept only 10 to 15
// characters after trimming), so the row ends with the wrong-length verdict, and the note set
// beforehand must still be cleared.
TEST(FailureNote, WrongLengthEmptiesAnEarlierNote)
{
    ResultList list;
    test::import_lines(list, {"12345"});
    list.set_cell(0, column::kFailure, http_failure::kNoResponse);
    run_query_all(list, noting_settings("http://127.0.0.1:9"));
    EXPECT_EQ(list.cell(0, column::kResult), kWrongLengthText);
    EXPECT_EQ(list.cell(0, column::kFailure), "");
}

// 重查失败 after a run on a service that fails some lookups in several ways: the service hears
// exactly the rows that hold a note, once each, in the selected catalogue.
TEST(QueryFailed, AsksAgainExactlyTheRowsWhoseLastLookupFailed)
{
    // request_arrived runs on the service's threads, so the list of asked lookups is guarded by
    // its own mutex.
    std::mutex mutex;
    std::vector<std::string> asked;
    service::ServiceOptions options;
    options.faults = {{service::FaultKind::error, 0.15},
                      {service::FaultKind::reset, 0.15},
                      {service::FaultKind::truncate, 0.1},
                      {service::FaultKind::garbage, 0.1}};
    // A fixed seed makes the same requests fail on every run, which keeps the counts checked below
    // reproducible.
    options.random_seed = 5;
    options.request_arrived = [&](const httplib::Request &request) {
        std::lock_guard lock(mutex);
        // Each request is recorded as its lx value and its id, separated by a space; failed rows
        // are later written in the same form with "3 ", the lx of NationalLibrary.
        asked.push_back(request.get_param_value("lx") + " " + request.get_param_value("id"));
    };
    test::RunningService service(std::move(options));
    ResultList list;
    const std::vector<std::string> isbns = service::demo_isbns(40);
    test::import_lines(list, isbns);
    test::RecordingObserver observer;
    QueryEngine engine(list, noting_settings(service.base_url()), &observer);
    // Selecting NationalLibrary makes every request in both passes carry lx=3.
    engine.set_catalogue(DatabaseKind::NationalLibrary);
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());

    std::vector<std::string> failed;
    std::vector<ResultRow> answered;
    // Splits the rows: a row with no note must have a verdict and goes to answered; a row with a
    // note must have an empty verdict and is expected to be asked again.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ResultRow row = *list.row(i);
        if (row.cells[column::kFailure].empty()) {
            EXPECT_FALSE(row.cells[column::kResult].empty()) << isbns[i];
            answered.push_back(row);
        } else {
            EXPECT_EQ(row.cells[column::kResult], "") << isbns[i];
            failed.push_back("3 " + isbns[i]);
        }
    }
    // Both bounds make sure the seed left a real mix of failed and answered rows, so the
    // comparison below means something.
    ASSERT_GT(failed.size(), 5u);
    ASSERT_LT(failed.size(), isbns.size() - 5);
    list.set_checked(*list.index_of(answered.front().id), true); // a mark the pass must not follow
    {
        std::lock_guard lock(mutex);
        // Emptied so that only the requests of the retry pass are compared.
        asked.clear();
    }

    engine.query_failed();
    ASSERT_TRUE(engine.wait_idle());
    std::vector<std::string> retried;
    {
        std::lock_guard lock(mutex);
        retried = asked;
    }
    // Lookups run concurrently and arrive in any order, so both lists are sorted before being
    // compared.
    std::sort(retried.begin(), retried.end());
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(retried, failed);
    // Only the failed rows end up checked: the answered row marked above must have lost its check,
    // since the pass selects its own rows.
    EXPECT_EQ(list.checked_count(), failed.size());
    const std::vector<Text> statuses = observer.statuses();
    EXPECT_NE(std::find_if(
                  statuses.begin(), statuses.end(),
                  [&](const Text &s) { return test::without_stamp(s) == status_selected_failures("", failed.size()); }),
              statuses.end());
    // The rows answered before are as they were; the retried ones hold an answer or a new note.
    std::size_t kept = 0;
    // The unchecked rows are matched, in list order, against the answered snapshots; kept moves
    // forward only on those rows.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ResultRow row = *list.row(i);
        if (!row.checked) {
            EXPECT_EQ(row.cells, answered[kept++].cells);
            continue;
        }
        // A retried row has exactly one of the two: a verdict with no note, or a new note with no
        // verdict.
        EXPECT_EQ(row.cells[column::kFailure].empty(), !row.cells[column::kResult].empty()) << isbns[i];
    }
    EXPECT_EQ(kept, answered.size());
}

} // namespace
} // namespace lorvane
