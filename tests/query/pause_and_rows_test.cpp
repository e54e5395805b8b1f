// 暂停 and 恢复, rows deleted, sorted or re-imported during a run, and closing the engine while
// lookups run, against the real catalogue service.
#include <gtest/gtest.h>

#include <future>
#include <httplib.h>
#include <mutex>
#include <numeric>

#include "engine_harness.h"
#include "service/catalogue.h"
#include "service/demo_data.h"
#include "support/running_service.h"
#include "worklist/result_classification.h"

namespace lorvane {
namespace {

using namespace std::chrono_literals;
using test::RecordingObserver;

test::RunningService slow_service(int latency_ms, int jitter_ms = 0)
{
    service::ServiceOptions options;
    options.latency_ms = latency_ms;
    options.jitter_ms = jitter_ms;
    return test::RunningService(std::move(options));
}

std::size_t count_results(const RecordingObserver &observer, LookupResult result)
{
    std::size_t count = 0;
    for (const LookupReport &r : observer.lookups())
        count += r.result == result ? 1 : 0;
    return count;
}

// Runs `close` on another thread and reports whether it returned in good time (a hang shows as
// a failure instead of a stuck test).
bool returns(const std::function<void()> &close)
{
    auto done = std::async(std::launch::async, close);
    return done.wait_for(60s) == std::future_status::ready;
}

// The pauses and resumes below happen in the progress report of a start, on the thread that
// made it: at that moment the lookup just started is the most recently started one.
void at_position(RecordingObserver &observer, std::size_t position, std::function<void()> action)
{
    observer.on_progress = [position, action = std::move(action)](const ProgressState &state) {
        if (state.visible && state.position == position)
            action();
    };
}

TEST(PauseResume, HoldsTheLastStartedLookupUntilResumed)
{
    auto service = slow_service(100);
    ResultList list;
    test::import_lines(list, {service::demo_data().in_first[0], service::demo_data().in_first[1]});
    RecordingObserver observer;
    QuerySettings settings = test::quick_settings(service.base_url());
    settings.thread_count_text = "2";
    QueryEngine engine(list, settings, &observer);
    at_position(observer, 2, [&engine] { engine.pause_lookups(); });
    engine.start_query_all();

    // The first lookup reports its row before it gives its place back.
    ASSERT_TRUE(observer.wait_until(
        [&] { return observer.lookups().size() == 1 && engine.held_lookups() == 1 && engine.active_lookups() <= 1; }));
    EXPECT_EQ(observer.lookups()[0].row, *list.id_at(0)); // the first one went on
    EXPECT_EQ(list.cell(0, column::kResult), kHitText);
    EXPECT_TRUE(list.cell(1, column::kResult).empty()); // held before writing
    EXPECT_EQ(engine.active_lookups(), 1u);             // and keeping its place

    engine.resume_lookups();
    ASSERT_TRUE(engine.wait_idle());
    EXPECT_EQ(list.cell(1, column::kResult), kHitText);
    EXPECT_EQ(engine.held_lookups(), 0u);
}

TEST(PauseResume, TwoPausesNeedTwoResumes)
{
    auto service = slow_service(50);
    ResultList list;
    test::import_lines(list, {service::demo_data().in_first[0]});
    RecordingObserver observer;
    QueryEngine engine(list, test::quick_settings(service.base_url()), &observer);
    at_position(observer, 1, [&engine] {
        engine.pause_lookups();
        engine.pause_lookups();
    });
    engine.start_query_all();
    ASSERT_TRUE(observer.wait_until([&] { return engine.held_lookups() == 1; }));
    engine.resume_lookups();
    EXPECT_EQ(engine.held_lookups(), 1u);
    EXPECT_TRUE(list.cell(0, column::kResult).empty());
    engine.resume_lookups();
    ASSERT_TRUE(engine.wait_idle());
    EXPECT_EQ(list.cell(0, column::kResult), kHitText);
}

// The run goes on around the held lookup; once a later lookup has started, 恢复 acts on that one
// and the held lookup stays held until the engine closes, which abandons it without writing.
TEST(PauseResume, ResumeAfterALaterStartLeavesTheHeldLookupHeld)
{
    auto service = slow_service(50);
    ResultList list;
    const auto &in_first = service::demo_data().in_first;
    test::import_lines(list, {in_first[0], in_first[1], in_first[2], in_first[3]});
    RecordingObserver observer;
    QuerySettings settings = test::quick_settings(service.base_url());
    settings.thread_count_text = "2";
    auto engine = std::make_unique<QueryEngine>(list, settings, &observer);
    observer.on_progress = [&engine](const ProgressState &state) {
        if (state.visible && state.position == 2)
            engine->pause_lookups(); // row 2
        if (state.visible && state.position == 3)
            engine->resume_lookups(); // row 3, which is not held
    };
    engine->start_query_all();
    ASSERT_TRUE(observer.wait_until([&] { return observer.lookups().size() == 3 && engine->active_lookups() == 1; }));
    EXPECT_EQ(engine->held_lookups(), 1u);
    EXPECT_EQ(list.cell(0, column::kResult), kHitText);
    EXPECT_TRUE(list.cell(1, column::kResult).empty());
    EXPECT_EQ(list.cell(2, column::kResult), kHitText);
    EXPECT_EQ(list.cell(3, column::kResult), kHitText);
    EXPECT_FALSE(engine->wait_idle(0ms));

    ASSERT_TRUE(returns([&] { engine.reset(); }));
    EXPECT_TRUE(list.cell(1, column::kResult).empty());
    EXPECT_EQ(count_results(observer, LookupResult::Abandoned), 1u);
}

TEST(PauseResume, PauseWithNothingRunningHoldsNothing)
{
    test::RunningService service;
    ResultList list;
    test::import_lines(list, {service::demo_data().in_first[0]});
    QueryEngine engine(list, test::quick_settings(service.base_url()));
    engine.pause_lookups(); // nothing started yet
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
    engine.pause_lookups(); // the last lookup has finished
    list.set_cell(0, column::kResult, "");
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
    EXPECT_EQ(list.cell(0, column::kResult), kHitText);
}

// Deleting and sorting rows while lookups run: every row ends with the answer for its own ISBN.
TEST(RowIdentity, DeletingAndSortingDuringARunNeverMisplacesAResult)
{
    auto service = slow_service(10, 20);
    ResultList list;
    test::import_lines(list, service::demo_isbns(60));
    RecordingObserver observer;
    QuerySettings settings = test::quick_settings(service.base_url());
    settings.thread_count_text = "6";
    QueryEngine engine(list, settings, &observer);
    engine.start_query_all();

    const auto reverse = [](const RowSource &rows) {
        std::vector<std::uint32_t> order(rows.size());
        std::iota(order.rbegin(), order.rend(), 0u);
        return order;
    };
    ASSERT_TRUE(observer.wait_until([&] { return observer.lookups().size() >= 10; }));
    for (std::size_t i = 0; i < list.size(); i += 7)
        list.set_checked(i, true);
    list.remove_checked_rows();
    ASSERT_TRUE(list.reorder(reverse, CurrentAfterReorder::KeepIndex));
    ASSERT_TRUE(observer.wait_until([&] { return observer.lookups().size() >= 25; }));
    ASSERT_TRUE(list.remove_row(*list.id_at(3)));
    ASSERT_TRUE(list.reorder(reverse, CurrentAfterReorder::KeepIndex));
    ASSERT_TRUE(engine.wait_idle());

    const service::Catalogue &catalogue = service.service().catalogue(1);
    ASSERT_EQ(list.size(), 60u - 9u - 1u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Text isbn = list.cell(i, column::kIsbn);
        const auto record = catalogue.find(isbn);
        SCOPED_TRACE(isbn);
        EXPECT_EQ(list.cell(i, column::kResult), record ? kHitText : kMissText);
        EXPECT_EQ(list.cell(i, column::kMarc), record.value_or(Text()));
    }
}

TEST(RowIdentity, ReimportDuringARunLeavesTheNewRowsAlone)
{
    auto service = slow_service(60);
    ResultList list;
    test::import_lines(list, service::demo_isbns(40));
    RecordingObserver observer;
    QuerySettings settings = test::quick_settings(service.base_url());
    settings.thread_count_text = "4";
    QueryEngine engine(list, settings, &observer);
    // Re-imported right after the 4th start, while at least that lookup is still out.
    at_position(observer, 4, [&list] { test::import_lines(list, service::demo_isbns(10, 100)); });
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
    ASSERT_EQ(list.size(), 10u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_TRUE(list.cell(i, column::kResult).empty()) << i;
        EXPECT_TRUE(list.cell(i, column::kMarc).empty()) << i;
    }
    EXPECT_LT(observer.lookups().size(), 40u); // rows gone before their turn were skipped
    EXPECT_GE(count_results(observer, LookupResult::Dropped), 1u);
}

TEST(Shutdown, ClosingWhileRequestsHangAbandonsThemWithoutWriting)
{
    service::ServiceOptions options;
    options.faults = {{service::FaultKind::hang, 1.0}};
    test::RunningService service(std::move(options));
    ResultList list;
    test::import_lines(list, service::demo_isbns(10));
    RecordingObserver observer;
    QuerySettings settings = test::quick_settings(service.base_url());
    settings.thread_count_text = "5";
    settings.hold = 500ms;
    settings.end_wait = 3000ms;
    auto engine = std::make_unique<QueryEngine>(list, settings, &observer);
    engine->start_query_all();
    ASSERT_TRUE(observer.wait_until([&] { return engine->active_lookups() == 5; }));

    ASSERT_TRUE(returns([&] { engine.reset(); }));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_TRUE(list.cell(i, column::kResult).empty()) << i;
    EXPECT_EQ(count_results(observer, LookupResult::Abandoned), 5u);
}

TEST(Shutdown, ClosingCutsTheHoldAndTheEndWaitShort)
{
    test::RunningService service;
    ResultList list;
    test::import_lines(list, service::demo_isbns(3));
    RecordingObserver observer;
    QuerySettings settings = test::quick_settings(service.base_url());
    settings.hold = std::chrono::hours(1);
    settings.end_wait = std::chrono::hours(1);
    auto engine = std::make_unique<QueryEngine>(list, settings, &observer);
    engine->start_query_all();
    ASSERT_TRUE(observer.wait_until([&] { return observer.lookups().size() == 3 && observer.statuses().size() == 3; }));
    ASSERT_TRUE(returns([&] { engine.reset(); }));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_FALSE(list.cell(i, column::kResult).empty()) << i; // written before the hold
}

TEST(Shutdown, ClosingWithAHeldLookupLetsItGo)
{
    test::RunningService service;
    ResultList list;
    test::import_lines(list, {service::demo_data().in_first[0]});
    RecordingObserver observer;
    auto engine = std::make_unique<QueryEngine>(list, test::quick_settings(service.base_url()), &observer);
    at_position(observer, 1, [&engine] { engine->pause_lookups(); });
    engine->start_query_all();
    ASSERT_TRUE(observer.wait_until([&] { return engine->held_lookups() == 1; }));
    ASSERT_TRUE(returns([&] { engine.reset(); }));
    EXPECT_TRUE(list.cell(0, column::kResult).empty());
}

// The ISBN cell corrected in place while the row's lookup runs: the answer lands only if the
// cell still holds the text the lookup sent.
enum class EditMoment {
    DuringRequest,     // while the service holds the request
    HeldBeforeSending, // 暂停 holds the lookup before it reads the cell
    HeldBeforeWriting, // 暂停 holds the lookup after the answer came, before it writes
};

struct EditCase {
    const char *name;
    EditMoment moment;
    bool same_text; // the "edit" puts back the text that was there
};

class EditDuringLookup : public testing::TestWithParam<EditCase> {};

TEST_P(EditDuringLookup, TheAnswerLandsOnlyWhereItsIsbnStillStands)
{
    const EditCase &c = GetParam();
    const std::string sent = service::demo_data().in_first[0];
    const std::string corrected = c.same_text ? sent : service::demo_data().in_first[1];

    ResultList list;
    test::import_lines(list, {sent});
    QueryEngine *running = nullptr;
    std::mutex mutex;
    std::vector<std::string> asked;
    service::ServiceOptions options;
    options.latency_ms = 200;
    options.request_arrived = [&](const httplib::Request &request) {
        {
            std::lock_guard lock(mutex);
            asked.push_back(request.get_param_value("id"));
        }
        if (c.moment == EditMoment::DuringRequest)
            list.set_cell(0, column::kIsbn, corrected);
        if (c.moment == EditMoment::HeldBeforeWriting)
            running->pause_lookups();
    };
    test::RunningService service(std::move(options));
    RecordingObserver observer;
    QueryEngine engine(list, test::quick_settings(service.base_url()), &observer);
    running = &engine;
    if (c.moment == EditMoment::HeldBeforeSending)
        at_position(observer, 1, [&engine] { engine.pause_lookups(); });
    engine.start_query_all();

    if (c.moment != EditMoment::DuringRequest) {
        ASSERT_TRUE(observer.wait_until([&] { return engine.held_lookups() == 1; }));
        list.set_cell(0, column::kIsbn, corrected);
        engine.resume_lookups();
    }
    ASSERT_TRUE(engine.wait_idle());

    const bool answer_lands = c.same_text || c.moment == EditMoment::HeldBeforeSending;
    const std::string expected_asked = c.moment == EditMoment::HeldBeforeSending ? corrected : sent;
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(asked, std::vector<std::string>{expected_asked});
    }
    EXPECT_EQ(list.cell(0, column::kIsbn), corrected);
    const service::Catalogue &catalogue = service.service().catalogue(1);
    EXPECT_EQ(list.cell(0, column::kResult), answer_lands ? Text(kHitText) : Text());
    EXPECT_EQ(list.cell(0, column::kMarc), answer_lands ? *catalogue.find(corrected) : Text());
    ASSERT_EQ(observer.lookups().size(), 1u);
    EXPECT_EQ(observer.lookups()[0].result, answer_lands ? LookupResult::Answered : LookupResult::Dropped);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditDuringLookup,
    testing::Values(EditCase{"edit_during_request", EditMoment::DuringRequest, false},
                    EditCase{"edit_while_held_before_sending", EditMoment::HeldBeforeSending, false},
                    EditCase{"edit_while_held_before_writing", EditMoment::HeldBeforeWriting, false},
                    EditCase{"same_text_during_request", EditMoment::DuringRequest, true},
                    EditCase{"same_text_while_held_before_writing", EditMoment::HeldBeforeWriting, true}),
    [](const testing::TestParamInfo<EditCase> &c) { return std::string(c.param.name); });

} // namespace
} // namespace lorvane
