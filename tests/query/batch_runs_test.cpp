// 查选中, the four miss commands and the four-catalogue run against the real catalogue service.
#include <gtest/gtest.h>

#include "engine_harness.h"
#include "service/catalogue.h"
#include "service/demo_data.h"
#include "support/running_service.h"
#include "worklist/result_classification.h"
#include "worklist/status_texts.h"

namespace lorvane {
namespace {

using test::RecordingObserver;

// Every test draws its ISBNs from one shared demo data set, whose lists are grouped by the
// catalogues that hold them: in_first, only_in_second, only_in_third, only_in_fourth and in_none.
const service::DemoData &demo()
{
    return service::demo_data();
}

Text record_of(test::RunningService &service, DatabaseKind catalogue, const std::string &isbn)
{
    // Reads the record the running service holds for an ISBN in the catalogue chosen by its lx_of
    // number; an ISBN that catalogue lacks gives empty Text.
    return service.service().catalogue(lx_of(catalogue)).find(isbn).value_or(Text());
}

const Text kEmptyList =
    "\xB3\xAC\xBC\xB6\xC1\xD0\xB1\xED\xBF\xF2\xBB\xB9\xCA\xC7\xBF\xD5\xB5\xC4\xC5\xB6!"; // 超级列表框还是空的哦!

TEST(QuerySelected, EmptyListShowsTheErrorMessageOnly)
{
    test::RunningService service;
    ResultList list;
    RecordingObserver observer;
    QueryEngine engine(list, test::quick_settings(service.base_url()), &observer);
    // With an empty list, query_selected stops before any status or progress report, so its only
    // output is one error message with the default title.
    engine.query_selected();
    ASSERT_TRUE(engine.wait_idle());
    EXPECT_EQ(observer.messages(), (std::vector<UserMessage>{{kEmptyList, message_style::kError}}));
    EXPECT_EQ(observer.messages()[0].title, kDefaultMessageTitle);
    EXPECT_TRUE(observer.statuses().empty());
    EXPECT_TRUE(observer.progress().empty());
}

TEST(QuerySelected, NoCheckMarkWritesBothTextsAndStartsNothing)
{
    test::RunningService service;
    ResultList list;
    // Rows are imported but none is checked, so the command reports its start and finish and looks
    // nothing up.
    test::import_lines(list, {demo().in_first[0], demo().in_first[1]});
    RecordingObserver observer;
    QueryEngine engine(list, test::quick_settings(service.base_url()), &observer);
    engine.query_selected();
    ASSERT_TRUE(engine.wait_idle());
    const auto statuses = observer.statuses();
    ASSERT_EQ(statuses.size(), 2u);
    const Text acquisitions = "\xB2\xC9\xB7\xC3\xBF\xE2"; // 采访库
    // The engine's first catalogue is acquisitions, whose name appears in both texts;
    // without_stamp strips the time stamp so the texts can be compared.
    EXPECT_EQ(test::without_stamp(statuses[0]), status_query_checked_started("", acquisitions));
    EXPECT_EQ(test::without_stamp(statuses[1]), status_query_checked_finished("", acquisitions));
    EXPECT_TRUE(observer.lookups().empty());
    EXPECT_TRUE(list.cell(0, column::kResult).empty());
}

TEST(QuerySelected, LooksUpTheCheckedRowsOnly)
{
    test::RunningService service;
    ResultList list;
    std::vector<std::string> lines(demo().in_first.begin(), demo().in_first.begin() + 6);
    test::import_lines(list, lines);
    // Rows 0, 2 and 5 of six are checked; only they get the hit text, and the other three keep an
    // empty result cell.
    for (std::size_t i : {0u, 2u, 5u})
        list.set_checked(i, true);
    RecordingObserver observer;
    QueryEngine engine(list, test::quick_settings(service.base_url()), &observer);
    engine.query_selected();
    ASSERT_TRUE(engine.wait_idle());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(list.cell(i, column::kResult), (list.is_checked(i) ? kHitText : std::string_view())) << i;
    EXPECT_EQ(observer.lookups().size(), 3u);
    // There is one batch of exactly the three checked rows, yet the last progress report names
    // six, the size of the whole list.
    EXPECT_EQ(observer.batches().at(0).rows, 3u);
    EXPECT_EQ(observer.progress().back(), (ProgressState{false, 6, 6}));
}

// Three misses, one hit and one unfit ISBN: the misses and the unfit row are looked up in the
// chosen catalogue (the unfit one is marked again), the hit is left alone.
class MissCommand : public testing::TestWithParam<DatabaseKind> {};

TEST_P(MissCommand, LooksUpTheMissesInThatCatalogue)
{
    const DatabaseKind catalogue = GetParam();
    // found_there holds ISBNs that the chosen catalogue has (the only_in lists for the last
    // three), so each miss row can become a hit with a record matching that catalogue's.
    const std::vector<std::string> &found_there = catalogue == DatabaseKind::Acquisitions      ? demo().in_first
                                                  : catalogue == DatabaseKind::Calis           ? demo().only_in_second
                                                  : catalogue == DatabaseKind::NationalLibrary ? demo().only_in_third
                                                                                               : demo().only_in_fourth;
    test::RunningService service;
    ResultList list;
    // Row 2 is an acquisitions ISBN that is already a hit, and row 4 is the three-digit ISBN
    // marked with the wrong-length text.
    test::import_lines(list, {found_there[0], found_there[1], demo().in_first[5], found_there[2], "123"});
    for (std::size_t i : {0u, 1u, 3u})
        list.set_cell(i, column::kResult, kMissText);
    // set_cells_by_id writes the hit and its MARC together through the row's id; the "R" later
    // shows that this row was not looked up again.
    list.set_cells_by_id(*list.id_at(2), {{column::kResult, kHitText}, {column::kMarc, "R"}});
    list.set_cell(4, column::kResult, kWrongLengthText);
    list.set_checked(2, true); // the selection is replaced by the misses

    RecordingObserver observer;
    QuerySettings settings = test::quick_settings(service.base_url());
    // A 5 ms switch pause keeps the catalogue change quick.
    settings.switch_pause = std::chrono::milliseconds(5);
    QueryEngine engine(list, settings, &observer);
    // The engine starts on acquisitions, so for that case it is first moved to History; every case
    // then involves a switch to the chosen catalogue.
    if (catalogue == DatabaseKind::Acquisitions)
        engine.set_catalogue(DatabaseKind::History);
    engine.query_misses(catalogue);
    ASSERT_TRUE(engine.wait_idle());

    EXPECT_EQ(engine.catalogue(), catalogue);
    EXPECT_EQ(observer.catalogues(), std::vector<DatabaseKind>{catalogue});
    const auto statuses = observer.statuses();
    ASSERT_EQ(statuses.size(), 3u);
    // Four rows are selected: the three misses and the wrong-length row, while the hit row is left
    // out.
    EXPECT_EQ(test::without_stamp(statuses[0]), status_selected_misses("", 4));
    EXPECT_EQ(test::without_stamp(statuses[1]),
              status_query_checked_started("", catalogue_status_text_name(catalogue)));
    EXPECT_EQ(list.miss_count(), 4u);

    // There is one lookup per selected row, and only reports that name a catalogue are checked
    // against it.
    EXPECT_EQ(observer.lookups().size(), 4u);
    for (const LookupReport &r : observer.lookups()) {
        if (r.catalogue) {
            EXPECT_EQ(*r.catalogue, catalogue);
        }
    }
    for (std::size_t i : {0u, 1u, 3u}) {
        EXPECT_EQ(list.cell(i, column::kResult), kHitText) << i;
        // Each former miss now holds the hit text and exactly the record the service holds for its
        // ISBN in the chosen catalogue.
        EXPECT_EQ(list.cell(i, column::kMarc), record_of(service, catalogue, list.cell(i, column::kIsbn))) << i;
    }
    EXPECT_EQ(list.cell(2, column::kMarc), "R");
    // Row 2 keeps its "R" and row 4 is marked again with the same wrong-length text.
    EXPECT_EQ(list.cell(4, column::kResult), kWrongLengthText);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, MissCommand,
                         testing::Values(DatabaseKind::Acquisitions, DatabaseKind::Calis, DatabaseKind::NationalLibrary,
                                         DatabaseKind::History),
                         [](const testing::TestParamInfo<DatabaseKind> &c) { return std::to_string(lx_of(c.param)); });

// Rows found only in one catalogue each, rows found nowhere and an unfit one: every row ends
// with the verdict and record of the first catalogue that holds it. The service is slow and the
// run has no pauses at all: each pass waits for its rows before the misses are selected.
TEST(FourCatalogueRun, EachCatalogueFindsItsRows)
{
    service::ServiceOptions options;
    options.latency_ms = 30;
    test::RunningService service(std::move(options));
    ResultList list;
    struct Row {
        std::string isbn;
        std::optional<DatabaseKind> found_in;
    };
    // Two rows for each catalogue, two found nowhere and the three-digit "978", eleven rows in
    // all.
    const std::vector<Row> rows = {
        {demo().in_first[0], DatabaseKind::Acquisitions},
        {demo().only_in_second[0], DatabaseKind::Calis},
        {demo().only_in_third[0], DatabaseKind::NationalLibrary},
        {demo().only_in_fourth[0], DatabaseKind::History},
        {demo().in_none[0], std::nullopt},
        {demo().in_first[1], DatabaseKind::Acquisitions},
        {demo().only_in_second[1], DatabaseKind::Calis},
        {demo().only_in_third[1], DatabaseKind::NationalLibrary},
        {demo().only_in_fourth[1], DatabaseKind::History},
        {demo().in_none[1], std::nullopt},
        {"978", std::nullopt},
    };
    std::vector<std::string> lines;
    for (const Row &row : rows)
        lines.push_back(row.isbn);
    test::import_lines(list, lines);

    RecordingObserver observer;
    QueryEngine engine(list, test::quick_settings(service.base_url()), &observer);
    // The catalogue set here does not matter: the run still starts on acquisitions, as the
    // recorded catalogues show.
    engine.set_catalogue(DatabaseKind::NationalLibrary);
    engine.four_catalogue_run();
    ASSERT_TRUE(engine.wait_idle());

    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        if (rows[i].found_in) {
            EXPECT_EQ(list.cell(i, column::kResult), kHitText);
            EXPECT_EQ(list.cell(i, column::kMarc), record_of(service, *rows[i].found_in, rows[i].isbn));
        } else {
            EXPECT_TRUE(is_miss(list.cell(i, column::kResult)));
            EXPECT_TRUE(list.cell(i, column::kMarc).empty());
        }
    }
    EXPECT_EQ(observer.catalogues(), (std::vector<DatabaseKind>{DatabaseKind::Acquisitions, DatabaseKind::Calis,
                                                                DatabaseKind::NationalLibrary, DatabaseKind::History}));
    // 11 rows, then 9, 7 and 5 misses (the unfit row among them every time).
    EXPECT_EQ(observer.lookups().size(), 11u + 9u + 7u + 5u);
    std::vector<Text> texts;
    for (const Text &status : observer.statuses()) {
        // Every status must carry a time stamp; it is stripped afterwards so the texts compare
        // whatever the time.
        EXPECT_TRUE(test::has_stamp(status)) << status;
        texts.push_back(test::without_stamp(status));
    }
    const Text acquisitions = "\xB2\xC9\xB7\xC3\xBF\xE2";
    const Text calis = "calis\xBF\xE2";
    const Text national = "\xB9\xFA\xCD\xBC\xBF\xE2";
    const Text history = "\xC0\xFA\xCA\xB7\xBF\xE2";
    // Each later pass first selects the misses left: 11 rows less the 2 acquisitions hits is 9,
    // then 7, then 5, and the final count is that 5.
    EXPECT_EQ(texts, (std::vector<Text>{
                         status_query_all_started("", acquisitions), status_query_all_finished("", acquisitions),
                         status_selected_misses("", 9), status_query_checked_started("", calis),
                         status_query_checked_finished("", calis), status_selected_misses("", 7),
                         status_query_checked_started("", national), status_query_checked_finished("", national),
                         status_selected_misses("", 5), status_query_checked_started("", history),
                         status_query_checked_finished("", history),
                         status_four_catalogues_finished("", 5), // the rows found in 历史库 still count
                     }));
}

TEST(FourCatalogueRun, AllFoundInTheFirstCatalogueEndsWithNoMisses)
{
    test::RunningService service;
    ResultList list;
    // All five rows are held by the first catalogue, so its pass turns each one into a hit.
    test::import_lines(list, {demo().in_first.begin(), demo().in_first.begin() + 5});
    RecordingObserver observer;
    QueryEngine engine(list, test::quick_settings(service.base_url()), &observer);
    engine.four_catalogue_run();
    ASSERT_TRUE(engine.wait_idle());
    EXPECT_EQ(observer.lookups().size(), 5u); // the later passes start nothing
    EXPECT_EQ(test::without_stamp(observer.statuses().back()), status_four_catalogues_finished("", 0));
    // The last status reports 0 misses, matching a list with none.
    EXPECT_EQ(list.miss_count(), 0u);
}

// A failed lookup is asked again in its step; still failing, it leaves its row neither hit nor
// miss, and no later pass picks it up.
TEST(FourCatalogueRun, FailedRowsAreAskedAgainInTheirStepOnly)
{
    service::ServiceOptions options;
    // Every answer is an error (probability 1.0), so no lookup can produce a hit or a miss.
    options.faults = {{service::FaultKind::error, 1.0}};
    test::RunningService service(std::move(options));
    ResultList list;
    test::import_lines(list, {demo().in_first[0], demo().in_none[0], "1"});
    RecordingObserver observer;
    QuerySettings settings = test::quick_settings(service.base_url());
    // A 10 ms first retry pause keeps the two retries quick.
    settings.first_retry_pause = std::chrono::milliseconds(10);
    QueryEngine engine(list, settings, &observer);
    engine.four_catalogue_run();
    ASSERT_TRUE(engine.wait_idle());
    // The failed rows keep an empty result cell: neither hit nor miss.
    EXPECT_TRUE(list.cell(0, column::kResult).empty());
    EXPECT_TRUE(list.cell(1, column::kResult).empty());
    EXPECT_EQ(list.cell(2, column::kResult), kWrongLengthText);
    // Three rows, the two failed ones twice more, then the unfit row marked again by every pass.
    EXPECT_EQ(observer.lookups().size(), 3u + 2u + 2u + 1u + 1u + 1u);
    std::vector<int> retries;
    for (const BatchInfo &batch : observer.batches())
        retries.push_back(batch.retry);
    // The first pass has batches at retries 0, 1 and 2; each of the three later passes starts one
    // fresh batch at retry 0 holding only the wrong-length row.
    EXPECT_EQ(retries, (std::vector<int>{0, 1, 2, 0, 0, 0}));
    // The count is 1, the wrong-length row, which stays a miss while the failed rows do not count.
    EXPECT_EQ(test::without_stamp(observer.statuses().back()), status_four_catalogues_finished("", 1));
}

} // namespace
} // namespace lorvane
