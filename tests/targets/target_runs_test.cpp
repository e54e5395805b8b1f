// Runs of the query engine against targets: the same rows, limit, failure reasons and
// "重查失败" as with the service, a slow target that never holds up pausing or closing, and the
// chained run from the service's catalogue on to a target.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "marc/hand_record.h"
#include "query/engine_harness.h"
#include "service/catalogue.h"
#include "service/demo_data.h"
#include "support/running_service.h"
#include "support/target_servers.h"
#include "targets/target_client.h"
#include "worklist/result_classification.h"

namespace lorvane {
namespace {

using Clock = std::chrono::steady_clock;
using test::RecordingObserver;
using test::ZebraServer;
using test::ZtestServer;

// The 245 title is "Book " followed by the id, which lets the tests check the title column.
std::string book(const std::string &id, const std::string &isbn)
{
    return marc::hand::build("00000nam a2200000 a 4500", {{"001", id},
                                                          {"020", "  \x1F"
                                                                  "a" +
                                                                      isbn},
                                                          {"245", "10\x1F"
                                                                  "aBook " +
                                                                      id}});
}

// The held ISBNs are written in three ways: hyphenated 13 digits, plain 13 digits and hyphenated
// 10 digits.
const std::vector<std::string> kHeld = {book("one", "978-7-5327-5214-0"), book("two", "9787020024759"),
                                        book("three", "7-88408-562-3")};

QuerySettings target_settings()
{
    // The service URL points at loopback port 1, while the runs below take their lookups from a
    // target source; failure_notes is on, and the tests read failure reasons from
    // column::kFailure.
    QuerySettings settings = test::quick_settings("http://127.0.0.1:1");
    settings.failure_notes = true;
    return settings;
}

// connections limits how many lookups run at once: one gives rows in order, two lets two slow
// lookups run together.
std::shared_ptr<targets::TargetClient> client_for(int port, const std::string &database, int timeout_seconds = 10,
                                                  int connections = 4)
{
    targets::Target target;
    target.name = "test-target";
    target.host = "127.0.0.1";
    target.port = port;
    target.database = database;
    target.timeout_seconds = timeout_seconds;
    target.connections = connections;
    return std::make_shared<targets::TargetClient>(target);
}

class TargetRuns : public testing::Test {
protected:
    void SetUp() override { targets::initialise_targets(); }
};

// Row 0 hits held[0] by its hyphenated form, and row 2's 7020024750 is the ISBN-10 of held[1]. Row
// 3 is held[2]'s ISBN-13 with a qualifier. Row 1 is not held, and row 4 has no ISBN; both are
// misses.
TEST_F(TargetRuns, QueryAllWritesTheTargetsRecordsIntoTheirRowsAndMissesTheRest)
{
    ZebraServer zebra({.marc21_records = kHeld});
    ResultList list;
    test::import_lines(list,
                       {"978-7-5327-5214-0", "9780000000002", "7020024750", "9787884085620 (pbk.)", "no isbn here"});
    RecordingObserver observer;
    QueryEngine engine(list, target_settings(), &observer);
    engine.set_source(LookupSource::of(client_for(zebra.port(), ZebraServer::marc21_database)));
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());

    const std::vector<std::pair<std::string_view, std::string>> expected = {
        {kHitText, kHeld[0]}, {kMissText, {}}, {kHitText, kHeld[1]}, {kHitText, kHeld[2]}, {kMissText, {}}};
    for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(list.cell(row, column::kResult), expected[row].first) << row;
        EXPECT_EQ(list.cell(row, column::kMarc), expected[row].second) << row;
        EXPECT_EQ(list.cell(row, column::kFailure), "") << row;
    }
    EXPECT_EQ(list.cell(0, column::kIsbn), "978-7-5327-5214-0"); // the row's own cell stays
    EXPECT_EQ(list.cell(0, column::kTitle), "Book one");
    // Every lookup report names the target, and none is marked as a catalogue lookup.
    for (const LookupReport &report : observer.lookups()) {
        EXPECT_EQ(report.target, "test-target");
        EXPECT_FALSE(report.catalogue);
    }
    ASSERT_FALSE(observer.batches().empty());
    EXPECT_EQ(observer.batches().front().target, "test-target");
}

TEST_F(TargetRuns, ATargetStoppedMidRunLeavesReasonsAndQueryFailedFindsThemOnceItIsBack)
{
    ZebraServer zebra({.marc21_records = kHeld});
    ResultList list;
    test::import_lines(list, {"9787532752140", "9787020024759", "7884085623"});
    RecordingObserver observer;
    QueryEngine engine(list, target_settings(), &observer);
    // One connection: the rows go one after the other, and the server stops after the first.
    engine.set_source(LookupSource::of(client_for(zebra.port(), ZebraServer::marc21_database, 10, 1)));
    bool stopped = false;
    observer.on_progress = [&](const ProgressState &state) {
        // The flag keeps the stop to one call even if position 2 is reported more than once. With
        // one connection, rows 1 and 2 then meet a stopped server.
        if (state.position == 2 && !stopped) {
            stopped = true;
            zebra.stop();
        }
    };
    engine.start_query_all();
    ASSERT_TRUE(engine.wait_idle());
    EXPECT_EQ(list.cell(0, column::kResult), kHitText);
    for (std::size_t row = 1; row < 3; ++row) {
        // A failed row has an empty result, not a miss, and its failure cell holds the reason.
        EXPECT_EQ(list.cell(row, column::kResult), "") << row;
        EXPECT_NE(list.cell(row, column::kFailure).find("无法连接目标服务器"_gbk), std::string::npos) << row;
    }

    zebra.start();
    // Re-asks the rows left with a failure; afterwards all three are hits and their failure cells
    // are cleared.
    engine.query_failed();
    ASSERT_TRUE(engine.wait_idle());
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(list.cell(row, column::kResult), kHitText) << row;
        EXPECT_EQ(list.cell(row, column::kMarc), kHeld[row]) << row;
        EXPECT_EQ(list.cell(row, column::kFailure), "") << row;
    }
}

// The bounds are hang guards, far above what the run takes.
TEST_F(TargetRuns, ASlowTargetEndsTheRunAtItsTimeOutAndNeverHoldsUpPauseOrClose)
{
    ZtestServer ztest;
    const std::string slow = ZtestServer::delaying_database(std::chrono::seconds(30));
    ResultList list;
    test::import_lines(list, {"9787532752140", "9787020024759", "7884085623", "9787101003048"});
    {
        RecordingObserver observer;
        QueryEngine engine(list, target_settings(), &observer);
        engine.set_source(LookupSource::of(client_for(ztest.port(), slow, 1, 2)));
        const Clock::time_point start = Clock::now();
        engine.start_query_all();
        ASSERT_TRUE(engine.wait_idle(std::chrono::seconds(20)));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
        for (std::size_t row = 0; row < 4; ++row)
            EXPECT_NE(list.cell(row, column::kFailure).find("超时"_gbk), std::string::npos) << row;
    }
    // A 60-second timeout against a 30-second delay. Once both connections are busy, the lookups
    // are paused and the engine is destroyed, which must return within 5 seconds.
    RecordingObserver observer;
    auto engine = std::make_unique<QueryEngine>(list, target_settings(), &observer);
    engine->set_source(LookupSource::of(client_for(ztest.port(), slow, 60, 2)));
    engine->start_query_all();
    ASSERT_TRUE(observer.wait_until([&] { return engine->active_lookups() == 2; }));
    engine->pause_lookups();
    const Clock::time_point closing = Clock::now();
    engine.reset(); // the window closes
    EXPECT_LT(Clock::now() - closing, std::chrono::seconds(5));
}

// The service answers row 0 itself. Only its misses go on to the target: the ISBN the target
// holds, and 9780000000002, which is held nowhere.
TEST_F(TargetRuns, TheChainedRunAsksTheTargetOnlyForTheServicesMisses)
{
    test::RunningService service;
    const std::string service_hit = service::demo_data().in_first.front();
    const std::string nowhere = service::demo_data().in_none.front();
    // The target holds a book the service lacks, and another edition of the service's hit.
    const std::vector<std::string> held = {book("theirs", nowhere), book("other", service_hit)};
    ZebraServer zebra({.marc21_records = held});

    ResultList list;
    test::import_lines(list, {service_hit, nowhere, "9780000000002"});
    RecordingObserver observer;
    QuerySettings settings = target_settings();
    settings.service_url = service.base_url();
    QueryEngine engine(list, settings, &observer);
    engine.chain_run({LookupSource::of(DatabaseKind::Acquisitions),
                      LookupSource::of(client_for(zebra.port(), ZebraServer::marc21_database))});
    ASSERT_TRUE(engine.wait_idle());

    EXPECT_EQ(list.cell(0, column::kResult), kHitText);
    // Row 0 holds the record from the service's catalogue, not the target's other edition.
    EXPECT_EQ(list.cell(0, column::kMarc), service.service().catalogue(1).find(service_hit).value_or(Text()));
    EXPECT_EQ(list.cell(1, column::kResult), kHitText);
    EXPECT_EQ(list.cell(1, column::kMarc), held[0]);
    EXPECT_TRUE(is_miss(list.cell(2, column::kResult)));
    std::size_t asked_target = 0;
    for (const LookupReport &report : observer.lookups())
        if (!report.target.empty()) {
            ++asked_target;
            EXPECT_NE(report.row, *list.id_at(0)) << "the service's hit was asked again";
        }
    // Exactly two rows reach the target: rows 1 and 2.
    EXPECT_EQ(asked_target, 2u);
}

} // namespace
} // namespace lorvane
