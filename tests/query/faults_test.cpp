// Runs against a failing service: error replies, resets, no answer, cut-off and garbage bodies,
// from some lookups to all of them. Every row ends with its true answer or, for a failed
// request, the cells it had (empty here); the running count returns to 0; nothing hangs.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include <httplib.h>

#include "engine_harness.h"
#include "query/database_kind.h"
#include "service/catalogue.h"
#include "service/demo_data.h"
#include "support/asked_lookups.h"
#include "support/running_service.h"
#include "worklist/result_classification.h"

namespace lorvane {
namespace {

// rate is the fraction of requests that suffer the fault, from 0 to 1.
struct FaultCase {
    service::FaultKind kind;
    double rate;
};

// The rate is truncated to a whole percentage, so hang at 1.0 becomes hang_100.
std::string case_name(const testing::TestParamInfo<FaultCase> &c)
{
    return std::string(service::fault_kind_name(c.param.kind)) + "_" +
           std::to_string(static_cast<int>(c.param.rate * 100));
}

class FaultMatrix : public testing::TestWithParam<FaultCase> {};

// 24 real ISBNs and a last row, "12345", that fails the length rule, so one run covers fault
// handling and a row that never needs the service.
TEST_P(FaultMatrix, EveryRowEndsAnsweredOrEmpty)
{
    const FaultCase &c = GetParam();
    service::ServiceOptions options;
    options.faults = {{c.kind, c.rate}};
    // A fixed seed fixes which requests fail, so the counts below repeat from run to run.
    options.random_seed = 7;
    test::RunningService service(std::move(options));
    ResultList list;
    std::vector<std::string> lines = service::demo_isbns(24);
    lines.push_back("12345");
    test::import_lines(list, lines);

    test::RecordingObserver observer;
    QuerySettings settings = test::quick_settings(service.base_url());
    settings.thread_count_text = "12";
    settings.request_timeout_seconds = 1; // for the answers that never come
    QueryEngine engine(list, settings, &observer);
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
    // No lookup may still be counted as running once the engine reports idle.
    EXPECT_EQ(engine.active_lookups(), 0u);

    // The rows are compared with catalogue 1, the one checked for a run that sets no catalogue.
    const service::Catalogue &catalogue = service.service().catalogue(1);
    std::size_t failed = 0;
    // The bound i + 1 < size leaves out the last row, the wrong-length line, which is checked on
    // its own after the loop.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const Text isbn = list.cell(i, column::kIsbn);
        const Text verdict = list.cell(i, column::kResult);
        SCOPED_TRACE(isbn);
        // An empty verdict marks a failed request, and such a row must not have gained a record
        // either.
        if (verdict.empty()) {
            EXPECT_TRUE(list.cell(i, column::kMarc).empty());
            ++failed;
            continue;
        }
        const auto record = catalogue.find(isbn);
        EXPECT_EQ(verdict, record ? kHitText : kMissText);
        EXPECT_EQ(list.cell(i, column::kMarc), record.value_or(Text())); // never a cut record
    }
    EXPECT_EQ(list.cell(list.size() - 1, column::kResult), kWrongLengthText);

    std::size_t reported_failed = 0;
    for (const LookupReport &r : observer.lookups()) {
        // Only failed lookups are checked. Error replies, cut bodies and garbage bodies are
        // answers that came from the service; resets and hangs never produce an answer, so
        // reached_service must be false for them.
        if (r.result != LookupResult::Failed)
            continue;
        ++reported_failed;
        const bool answer_came = c.kind == service::FaultKind::error || c.kind == service::FaultKind::truncate ||
                                 c.kind == service::FaultKind::garbage;
        EXPECT_EQ(r.reached_service, answer_came) << r.status_text;
    }
    // Each row that ended with an empty verdict must match exactly one Failed report.
    EXPECT_EQ(reported_failed, failed);
    // lines.size() - 1 is 24, the rows that reach the service: at a rate of 1.0 all of them must
    // fail, while at 0.3 at least one must succeed.
    if (c.rate >= 1.0)
        EXPECT_EQ(failed, lines.size() - 1);
    else
        EXPECT_LT(failed, lines.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultMatrix,
    testing::Values(FaultCase{service::FaultKind::error, 0.3}, FaultCase{service::FaultKind::error, 1.0},
                    FaultCase{service::FaultKind::reset, 0.3}, FaultCase{service::FaultKind::reset, 1.0},
                    FaultCase{service::FaultKind::hang, 0.3}, FaultCase{service::FaultKind::hang, 1.0},
                    FaultCase{service::FaultKind::truncate, 0.3}, FaultCase{service::FaultKind::truncate, 1.0},
                    FaultCase{service::FaultKind::garbage, 0.3}, FaultCase{service::FaultKind::garbage, 1.0}),
    case_name);

// A second 查全部 that fails, whatever the way, leaves the first run's hits and records as they
// were; the failures still count as failed lookups.
class FailedRelookup : public testing::TestWithParam<std::optional<service::FaultKind>> {};

// All six rows are taken from in_first and must hit in the first run. That engine lives in its own
// block, so it is destroyed before the failing run begins.
TEST_P(FailedRelookup, KeepsTheEarlierHits)
{
    test::RunningService healthy;
    ResultList list;
    const std::vector<std::string> isbns(service::demo_data().in_first.begin(),
                                         service::demo_data().in_first.begin() + 6);
    test::import_lines(list, isbns);
    {
        QueryEngine engine(list, test::quick_settings(healthy.base_url()));
        engine.start_query_all();
        ASSERT_TRUE(engine.wait_idle());
    }
    std::vector<ResultRow> before;
    for (std::size_t i = 0; i < list.size(); ++i) {
        before.push_back(*list.row(i));
        ASSERT_EQ(before.back().cells[column::kResult], kHitText);
    }

    std::optional<test::RunningService> failing;
    // Same closed-port trick as in the failure-note tests: used as it is only when no fault kind
    // is given.
    std::string url = "http://127.0.0.1:" + std::to_string(test::RunningService().port()); // refused once gone
    if (GetParam()) {
        service::ServiceOptions options;
        options.faults = {{*GetParam(), 1.0}};
        failing.emplace(std::move(options));
        url = failing->base_url();
    }
    test::RecordingObserver observer;
    QuerySettings settings = test::quick_settings(url);
    settings.request_timeout_seconds = 1;
    QueryEngine engine(list, settings, &observer);
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());

    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.row(i)->cells, before[i].cells) << "row " << i + 1;
    // One report per row (six), each of them Failed, even though the rows keep their earlier hits.
    ASSERT_EQ(observer.lookups().size(), isbns.size());
    for (const LookupReport &r : observer.lookups())
        EXPECT_EQ(r.result, LookupResult::Failed) << r.status_text;
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedRelookup,
                         testing::Values(std::nullopt, service::FaultKind::error, service::FaultKind::reset,
                                         service::FaultKind::hang, service::FaultKind::truncate,
                                         service::FaultKind::garbage),
                         [](const testing::TestParamInfo<std::optional<service::FaultKind>> &c) {
                             return c.param ? std::string(service::fault_kind_name(*c.param)) : std::string("refused");
                         });

// Several kinds of failure at once, through the four-catalogue run.
TEST(FaultMix, FourCatalogueRunEndsWithEveryRowSettled)
{
    // Four kinds of fault at 10% each, with seed 11 fixing which requests fail.
    service::ServiceOptions options;
    options.faults = {{service::FaultKind::error, 0.1},
                      {service::FaultKind::reset, 0.1},
                      {service::FaultKind::truncate, 0.1},
                      {service::FaultKind::garbage, 0.1}};
    options.random_seed = 11;
    test::RunningService service(std::move(options));
    ResultList list;
    test::import_lines(list, service::demo_isbns(40));
    QueryEngine engine(list, test::quick_settings(service.base_url()));
    engine.four_catalogue_run();
    ASSERT_TRUE(engine.wait_idle());
    EXPECT_EQ(engine.active_lookups(), 0u);
    // A hit row must carry, byte for byte, the record of some catalogue from 1 to 4; any other row
    // must have no record.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Text verdict = list.cell(i, column::kResult);
        if (is_hit(verdict)) {
            bool found = false;
            // The loop stops at the first catalogue whose record equals the row's record.
            for (int lx = 1; lx <= 4 && !found; ++lx)
                found = service.service().catalogue(lx).find(list.cell(i, column::kIsbn)) ==
                        std::optional<Bytes>(list.cell(i, column::kMarc));
            EXPECT_TRUE(found) << "row " << i + 1;
        } else {
            EXPECT_TRUE(list.cell(i, column::kMarc).empty()) << "row " << i + 1;
        }
    }
}

// Resets, 5xx pages and cut replies in every catalogue: a row whose lookup fails in a step is
// asked again there, and one that still fails ends with no verdict and the catalogue and the
// failure, never as a miss; a book is found in the first catalogue that holds it or not at all.
TEST(FourCatalogueRunUnderFaults, AFailedStepIsAskedAgainThereAndNeverEndsAsAMiss)
{
    // Counts, for each lx and ISBN, how many requests the service received; it is filled from the
    // service's threads.
    test::AskedLookups asked;
    service::ServiceOptions options;
    options.faults = {
        {service::FaultKind::reset, 0.15}, {service::FaultKind::error, 0.15}, {service::FaultKind::truncate, 0.15}};
    options.random_seed = 19;
    options.request_arrived = [&asked](const httplib::Request &request) { asked.add(request); };
    test::RunningService service(std::move(options));
    const service::DemoData &demo = service::demo_data();
    std::vector<std::string> isbns;
    // Ten rounds, each taking one book from every group, give 50 rows in which the five kinds of
    // book alternate.
    for (std::size_t i = 0; i < 10; ++i)
        for (const auto *group :
             {&demo.in_first, &demo.only_in_second, &demo.only_in_third, &demo.only_in_fourth, &demo.in_none})
            isbns.push_back((*group)[i]);
    ResultList list;
    test::import_lines(list, isbns);

    QuerySettings settings = test::quick_settings(service.base_url());
    settings.thread_count_text = "8";
    settings.failure_notes = true;
    // Two retries mean at most three requests for any row in any catalogue; first_retry_pause
    // keeps the waits between them short.
    settings.step_retries = 2;
    settings.first_retry_pause = std::chrono::milliseconds(10);
    test::RecordingObserver observer;
    QueryEngine engine(list, settings, &observer);
    engine.four_catalogue_run();
    ASSERT_TRUE(engine.wait_idle());

    std::size_t ended_failed = 0, retried_and_answered = 0;
    for (std::size_t i = 0; i < isbns.size(); ++i) {
        const std::string &isbn = isbns[i];
        SCOPED_TRACE("row " + std::to_string(i + 1) + " " + isbn);
        // Counting down from 4 to 1 leaves home at the lowest lx that holds the book, or 0 if no
        // catalogue does.
        int home = 0; // the first catalogue that holds the book
        for (int lx = 4; lx >= 1; --lx)
            if (service.service().catalogue(lx).find(isbn))
                home = lx;
        const Text verdict = list.cell(i, column::kResult);
        const Text failure = list.cell(i, column::kFailure);
        // Indexed by lx from 1 to 4; index 0 is never used.
        std::array<int, 5> times{};
        for (int lx = 1; lx <= 4; ++lx)
            times[static_cast<std::size_t>(lx)] = asked.times(lx, isbn);
        if (verdict.empty()) {
            ++ended_failed;
            int failed_in = 0;
            // The reason must begin with the caption of the catalogue followed by the separator
            // bytes; failed_in becomes the lx whose caption matches.
            for (int lx = 1; lx <= 4; ++lx)
                if (failure.starts_with(Text(catalogue_caption(*database_kind_from_lx(lx))) + "\xA3\xBA")) // ：
                    failed_in = lx;
            ASSERT_NE(failed_in, 0) << "no catalogue named in the reason: " << failure;
            // The 2 stands for the two separator bytes, so the reason must also carry at least one
            // byte of its own.
            EXPECT_GT(failure.size(), catalogue_caption(*database_kind_from_lx(failed_in)).size() + 2);
            if (home != 0) {
                // Steps after the book's home are never reached, so a failure can only happen at
                // or before it.
                EXPECT_LE(failed_in, home);
            }
            // A step that fails for good is asked once plus each retry (three times here), and no
            // later catalogue is asked after it.
            EXPECT_EQ(times[static_cast<std::size_t>(failed_in)], 1 + settings.step_retries);
            for (int later = failed_in + 1; later <= 4; ++later)
                EXPECT_EQ(times[static_cast<std::size_t>(later)], 0) << "asked in " << later << " after it failed";
            continue;
        }
        EXPECT_TRUE(failure.empty()) << failure;
        // A book that no catalogue holds is looked up in all four, so its last step is 4.
        const int last = home != 0 ? home : 4;
        for (int lx = 1; lx <= 4; ++lx) {
            const int t = times[static_cast<std::size_t>(lx)];
            // Every catalogue up to the last step is asked at least once and none after it; more
            // than one request in a step means a retry that was later answered.
            EXPECT_EQ(t > 0, lx <= last) << "catalogue " << lx;
            EXPECT_LE(t, 1 + settings.step_retries);
            retried_and_answered += t > 1 ? 1 : 0;
        }
        if (home != 0) {
            EXPECT_EQ(verdict, kHitText);
            EXPECT_EQ(list.cell(i, column::kMarc), *service.service().catalogue(home).find(isbn));
        } else {
            EXPECT_EQ(verdict, kMissText);
        }
    }
    // Both counts depend on the seed: they prove that it produced both a lookup that failed for
    // good and a retry that succeeded.
    EXPECT_GT(ended_failed, 0u) << "no lookup failed for good: choose another seed";
    EXPECT_GT(retried_and_answered, 0u) << "no retry was answered: choose another seed";
}

} // namespace
} // namespace lorvane
