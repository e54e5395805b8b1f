// 查全部 against the real catalogue service on loopback: what each row gets, the length rule,
// the encoded ISBN, the texts and progress of the batch, the limit and the thread-count check.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "engine_harness.h"
#include "service/catalogue.h"
#include "service/demo_data.h"
#include "support/running_service.h"
#include "worklist/result_classification.h"
#include "worklist/status_texts.h"

namespace lorvane {
namespace {

using test::RecordingObserver;

// Shared demo data: `in_first` holds ISBNs found in catalogue 1, `in_none` ISBNs found in no
// catalogue, and `only_in_second` ISBNs found only in catalogue 2, which the tests below pair with
// `DatabaseKind::Calis`.
const service::DemoData &demo()
{
    return service::demo_data();
}

// Reads the record the service itself holds for `isbn`, or an empty Text when it has none, so a
// miss row's record cell can be compared against it directly.
Text record_of(test::RunningService &service, int catalogue, const std::string &isbn)
{
    return service.service().catalogue(catalogue).find(isbn).value_or(Text());
}

// Row by row: a hit, a miss, 9 characters, 16 characters, a hit plus two digits (15 characters), a
// hit padded with spaces, an empty line and a second hit. The 9-character, 16-character and empty
// rows get the wrong-length verdict. The 15-character row is cut to its first 13 characters, and
// the padded row is trimmed.
TEST(QueryAll, WritesEachRowsVerdictAndRecordAndMarksUnfitLengths)
{
    test::RunningService service;
    ResultList list;
    const std::string hit = demo().in_first[0];
    const std::string miss = demo().in_none[0];
    test::import_lines(
        list, {hit, miss, "123456789", "9787500000018999", hit + "99", "  " + hit + " ", "", demo().in_first[1]});
    // A row marked 长度不符 keeps what its record cell held.
    for (std::size_t unfit : {2u, 3u, 6u})
        list.set_cell(unfit, column::kMarc, "kept");

    RecordingObserver observer;
    QueryEngine engine(list, test::quick_settings(service.base_url()), &observer);
    engine.start_query_all();
    // Bounded wait, so a run that never goes idle fails the test instead of blocking it.
    ASSERT_TRUE(engine.wait_idle(std::chrono::seconds(60)));

    const Text hit_record = record_of(service, 1, hit);
    // Guards against a vacuous pass: if the demo ISBN had no record, hit rows and miss rows would
    // both compare against "".
    ASSERT_FALSE(hit_record.empty());
    struct Expected {
        std::string_view verdict;
        Text record;
    };
    const std::vector<Expected> expected = {
        {kHitText, hit_record},     {kMissText, ""},
        {kWrongLengthText, "kept"}, {kWrongLengthText, "kept"},
        {kHitText, hit_record}, // 15 characters: its first 13 were sent
        {kHitText, hit_record}, // trimmed
        {kWrongLengthText, "kept"}, {kHitText, record_of(service, 1, demo().in_first[1])},
    };
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(list.cell(i, column::kResult), expected[i].verdict);
        EXPECT_EQ(list.cell(i, column::kMarc), expected[i].record);
        // Only row 6 was imported empty. Every other row keeps non-empty ISBN text, including the
        // unfit and padded ones.
        EXPECT_EQ(list.cell(i, column::kIsbn).empty(), i == 6); // the imported line stays as it was
    }
    // Once idle, no lookup still holds a place, including those of the three unfit rows.
    EXPECT_EQ(engine.active_lookups(), 0u);
    const auto reports = observer.lookups();
    // Unfit rows are reported too, so there is one report for each of the 8 rows.
    EXPECT_EQ(reports.size(), expected.size());
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [](const LookupReport &r) { return r.result == LookupResult::WrongLength; }),
              3);
    for (const LookupReport &r : reports) {
        // An unfit row never reaches the service and carries no catalogue. Every other row carries
        // both.
        EXPECT_EQ(r.catalogue.has_value(), r.result != LookupResult::WrongLength);
        EXPECT_EQ(r.reached_service, r.result != LookupResult::WrongLength);
    }
}

// Characters that would change the request reach the service as part of the ISBN: '#' would
// end the URL and '&' start a parameter, leaving an empty id the service refuses (no verdict).
TEST(QueryAll, IsbnCannotChangeTheRequest)
{
    test::RunningService service;
    ResultList list;
    // Each line holds characters that would be special in a URL. A miss on every row shows the
    // service received the whole text as the id and answered it, rather than refusing an empty id.
    test::import_lines(list, {"#978750000001", "&id=97875000000", "97875 0000 #1"});
    QueryEngine engine(list, test::quick_settings(service.base_url()));
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.cell(i, column::kResult), kMissText) << "row " << i + 1;
}

TEST(QueryAll, LooksUpInTheCatalogueSelectedWhenTheUrlIsBuilt)
{
    test::RunningService service;
    ResultList list;
    const std::string second = demo().only_in_second[0];
    test::import_lines(list, {second, demo().in_first[0]});
    RecordingObserver observer;
    QueryEngine engine(list, test::quick_settings(service.base_url()), &observer);
    // Chosen before the run starts, so every lookup of this run builds its URL against catalogue
    // 2.
    engine.set_catalogue(DatabaseKind::Calis);
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
    EXPECT_EQ(list.cell(0, column::kResult), kHitText);
    // The row found only in the second catalogue is a hit, with catalogue 2's record.
    EXPECT_EQ(list.cell(0, column::kMarc), record_of(service, 2, second));
    for (const LookupReport &r : observer.lookups())
        EXPECT_EQ(r.catalogue, DatabaseKind::Calis);
    EXPECT_TRUE(observer.catalogues().empty()); // the user's own click is not reported back
    // Index 0 is the unstamped querying text, and index 1 is the stamped start text naming the
    // chosen catalogue.
    EXPECT_EQ(test::without_stamp(observer.statuses().at(1)), status_query_all_started("", "calis\xBF\xE2")); // calis库
}

// A lookup reads the catalogue when it builds its URL: switching during a run changes the
// catalogue of the lookups that start afterwards.
TEST(QueryAll, SwitchingCataloguesDuringARunAppliesToLaterLookups)
{
    test::RunningService service;
    ResultList list;
    // Six ISBNs found only in catalogue 2, so each verdict shows which catalogue was asked: a miss
    // in the default catalogue, a hit in Calis.
    const std::vector<std::string> lines(demo().only_in_second.begin(), demo().only_in_second.begin() + 6);
    test::import_lines(list, lines);
    QuerySettings settings = test::quick_settings(service.base_url());
    // With one lookup at a time, rows start strictly in order, so progress position 3 is row 3.
    settings.thread_count_text = "1";
    RecordingObserver observer;
    QueryEngine engine(list, settings, &observer);
    // Switched when the third row has been handed to its lookup, before that lookup builds its URL.
    observer.on_progress = [&engine](const ProgressState &state) {
        // Position 3 is reported after row 3 has been handed to its lookup. Rows 1 and 2 therefore
        // keep the default catalogue, and rows 3 to 6 use Calis.
        if (state.visible && state.position == 3)
            engine.set_catalogue(DatabaseKind::Calis);
    };
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());

    const auto reports = observer.lookups();
    ASSERT_EQ(reports.size(), lines.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        // A single thread also keeps reports in row order, so report i belongs to row i.
        EXPECT_EQ(reports[i].row, *list.id_at(i));
        EXPECT_EQ(reports[i].catalogue, i < 2 ? DatabaseKind::Acquisitions : DatabaseKind::Calis);
        EXPECT_EQ(list.cell(i, column::kResult), i < 2 ? kMissText : kHitText);
    }
}

// 45 rows at the limit 20: every row is started once, the running count never passes the limit,
// the progress bar counts to 45, and the end text comes after the 45th start while the last
// lookups still hold their places.
TEST(QueryAll, StartsEveryRowWithinTheLimitAndEndsBeforeTheLastLookupsFinish)
{
    service::ServiceOptions options;
    // Service latency keeps lookups outstanding long enough for the running count to climb toward
    // the limit.
    options.latency_ms = 5;
    test::RunningService service(std::move(options));
    ResultList list;
    test::import_lines(list, service::demo_isbns(45));
    QuerySettings settings = test::quick_settings(service.base_url());
    // Each lookup keeps its place for 300 ms after writing. That is why lookups still hold places
    // when the end text comes.
    settings.hold = std::chrono::milliseconds(300);
    settings.end_wait = std::chrono::milliseconds(20);

    RecordingObserver observer;
    QueryEngine engine(list, settings, &observer);
    std::atomic<std::size_t> most_running{0};
    // 99 is a sentinel. If it is still 99 afterwards, the end text was never seen.
    std::atomic<std::size_t> running_at_end_text{99};
    // Wraps the recording observer. It forwards every callback to it and samples the engine's
    // running count at two moments: each finished lookup and the end text.
    struct Probe final : QueryObserver {
        QueryEngine *engine = nullptr;
        RecordingObserver *record = nullptr;
        std::atomic<std::size_t> *most = nullptr;
        std::atomic<std::size_t> *at_end = nullptr;
        void status_changed(const Text &text) override
        {
            // Captures how many lookups are still running at the moment the end text is written.
            if (test::without_stamp(text) == status_query_all_finished("", "\xB2\xC9\xB7\xC3\xBF\xE2"))
                *at_end = engine->active_lookups();
            record->status_changed(text);
        }
        void progress_changed(const ProgressState &state) override { record->progress_changed(state); }
        void lookup_finished(const LookupReport &report) override
        {
            // Lock-free running maximum. On failure `compare_exchange_weak` reloads `was`, and the
            // loop stops once another thread has stored a value at least `seen`.
            std::size_t seen = engine->active_lookups();
            std::size_t was = most->load();
            while (seen > was && !most->compare_exchange_weak(was, seen)) {
            }
            record->lookup_finished(report);
        }
    } probe;
    probe.engine = &engine;
    probe.record = &observer;
    probe.most = &most_running;
    probe.at_end = &running_at_end_text;
    // Replaces the constructor's observer, so the probe receives every callback of the run.
    engine.set_observer(&probe);

    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
    // `probe` was declared after `engine` and is destroyed first. Detaching leaves the engine
    // without a pointer to it.
    engine.set_observer(nullptr);

    EXPECT_EQ(observer.lookups().size(), 45u);
    EXPECT_LE(most_running.load(), 20u);
    // A count above 0 means the end text came while lookups were still holding their places.
    EXPECT_GT(running_at_end_text.load(), 0u);
    EXPECT_NE(running_at_end_text.load(), 99u);

    const auto statuses = observer.statuses();
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses[0], status_querying()); // "   正在查询...", no stamp
    EXPECT_TRUE(test::has_stamp(statuses[1]));
    EXPECT_EQ(test::without_stamp(statuses[1]), status_query_all_started("", "\xB2\xC9\xB7\xC3\xBF\xE2"));
    EXPECT_EQ(test::without_stamp(statuses[2]), status_query_all_finished("", "\xB2\xC9\xB7\xC3\xBF\xE2"));

    // Shown, then the starts in increasing order up to the 45th (lookups that refill their own
    // place report their starts too, so one may overtake another and the earlier one is left
    // out), then hidden.
    const auto progress = observer.progress();
    ASSERT_GE(progress.size(), 3u);
    // The first report shows the bar with maximum 45 at position 0, before any start.
    EXPECT_EQ(progress.front(), (ProgressState{true, 45, 0}));
    for (std::size_t i = 1; i + 1 < progress.size(); ++i) {
        EXPECT_TRUE(progress[i].visible);
        EXPECT_EQ(progress[i].maximum, 45u);
        // Positions strictly increase. A start overtaken by a later one is left out rather than
        // reported late.
        EXPECT_GT(progress[i].position, progress[i - 1].position);
    }
    EXPECT_EQ(progress[progress.size() - 2].position, 45u);
    EXPECT_EQ(progress.back(), (ProgressState{false, 45, 45}));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_NE(classify_result(list.cell(i, column::kResult)), Verdict::Neither) << "row " << i + 1;
}

TEST(QueryAll, ThirtyUnfitRowsAllGiveTheirPlacesBack)
{
    test::RunningService service;
    ResultList list;
    // Thirty 5-character lines, all of the wrong length, with 3 places. If an unfit row kept its
    // place, the run would stop after three rows and `wait_idle` would fail.
    test::import_lines(list, std::vector<std::string>(30, "12345"));
    QuerySettings settings = test::quick_settings(service.base_url());
    settings.thread_count_text = "3";
    QueryEngine engine(list, settings);
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.cell(i, column::kResult), kWrongLengthText);
    EXPECT_EQ(engine.active_lookups(), 0u);
}

// Even with no rows, the run writes its three statuses and the end text comes last, without any
// lookup.
TEST(QueryAll, EmptyListWritesTheEndTextAtOnce)
{
    test::RunningService service;
    ResultList list;
    RecordingObserver observer;
    QueryEngine engine(list, test::quick_settings(service.base_url()), &observer);
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
    const auto statuses = observer.statuses();
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(test::without_stamp(statuses[2]), status_query_all_finished("", "\xB2\xC9\xB7\xC3\xBF\xE2"));
    EXPECT_TRUE(observer.lookups().empty());
}

// One case per text typed in the thread-count field: whether a warning is shown, what the field
// reads afterwards, and the highest running count allowed.
struct ThreadCountCase {
    const char *name;
    std::string text;
    bool warned;
    std::string text_after;
    std::size_t most_running; // the bound the run keeps
};

class ThreadCountCheck : public testing::TestWithParam<ThreadCountCase> {};

TEST_P(ThreadCountCheck, BoundsTheLimitAndNeverHangs)
{
    const ThreadCountCase &c = GetParam();
    service::ServiceOptions options;
    options.latency_ms = 2;
    test::RunningService service(std::move(options));
    ResultList list;
    test::import_lines(list, service::demo_isbns(60));
    QuerySettings settings = test::quick_settings(service.base_url());
    settings.thread_count_text = c.text;
    RecordingObserver observer;
    QueryEngine engine(list, settings, &observer);
    std::atomic<std::size_t> most{0};
    observer.wait_until([] { return true; });
    std::thread sampler;
    std::atomic<bool> sampling{true};
    // Polls the running count as often as it can. It is the only writer of `most`, so a plain
    // compare-then-store is enough, and the maximum it sees can only fall short of the true
    // maximum, never exceed it.
    sampler = std::thread([&] {
        while (sampling) {
            const std::size_t now = engine.active_lookups();
            if (now > most)
                most = now;
            std::this_thread::yield();
        }
    });
    engine.start_query_all();
    const bool idle = engine.wait_idle(std::chrono::seconds(60));
    // Sampling stops and the thread is joined before the `ASSERT`. An early return would otherwise
    // destroy a joinable `std::thread`, which calls `std::terminate`.
    sampling = false;
    sampler.join();
    ASSERT_TRUE(idle);

    EXPECT_LE(most.load(), c.most_running);
    // The field keeps the typed text unless it exceeded the bound, in which case it is rewritten
    // to 50.
    EXPECT_EQ(engine.thread_count_text(), c.text_after);
    const auto messages = observer.messages();
    // Above the bound, exactly one error message is shown and the rewritten text 50 is reported
    // back to the observer once.
    if (c.warned) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "\xCF\xDF\xB3\xCC\xB2\xBB\xC4\xDC\xB3\xAC\xB9\xFD"
                                    "50");                // 线程不能超过50
        EXPECT_EQ(messages[0].title, "\xB4\xED\xCE\xF3"); // 错误
        EXPECT_EQ(messages[0].style, message_style::kOk);
        EXPECT_EQ(observer.thread_count_texts(), std::vector<Text>{"50"});
    } else {
        EXPECT_TRUE(messages.empty());
    }
    // Whatever the count, all 60 rows are looked up.
    EXPECT_EQ(observer.lookups().size(), 60u);
}

// The bound is 50: 80 is capped to 50, while 50 itself passes without a warning. The full-width
// digit counts as 3. Zero, a non-number and a negative value all run one lookup at a time and keep
// their text.
INSTANTIATE_TEST_SUITE_P(Cases, ThreadCountCheck,
                         testing::Values(ThreadCountCase{"design_value", "20", false, "20", 20},
                                         ThreadCountCase{"above_the_bound", "80", true, "50", 50},
                                         ThreadCountCase{"at_the_bound", "50", false, "50", 50},
                                         ThreadCountCase{"full_width_digits", "\xA3\xB3", false, "\xA3\xB3", 3}, // ３
                                         ThreadCountCase{"zero_runs_one_at_a_time", "0", false, "0", 1},
                                         ThreadCountCase{"no_number_runs_one_at_a_time", "abc", false, "abc", 1},
                                         ThreadCountCase{"negative_runs_one_at_a_time", "-5", false, "-5", 1}),
                         [](const testing::TestParamInfo<ThreadCountCase> &c) { return std::string(c.param.name); });

} // namespace
} // namespace lorvane
