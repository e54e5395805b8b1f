// The targets client against real servers on loopback: Zebra over records the test indexes
// (Z39.50 and SRU), and yaz-ztest for diagnostics and delays.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "marc/hand_record.h"
#include "marc/iso2709_reader.h"
#include "marc/marc8.h"
#include "marc/record_charset.h"
#include "marc/sample_records.h"
#include "support/target_servers.h"
#include "support/test_paths.h"
#include "targets/target_client.h"

namespace lorvane::targets {
namespace {

using test::ZebraServer;
using test::ZtestServer;
using Clock = std::chrono::steady_clock;
using Outcome = TargetAnswer::Outcome;

// Two indicator characters, then the 0x1F subfield delimiter and code a, then the value.
std::string field_a(const char *indicators, const std::string &value)
{
    return indicators + std::string("\x1F") + "a" + value;
}

// A MARC 21 book whose 020 and 245 are the fields the Zebra rules index as ISBN and title.
std::string book(const std::string &id, const std::string &isbn, const std::string &title)
{
    return marc::hand::build("00000nam a2200000 a 4500",
                             {{"001", id}, {"020", field_a("  ", isbn)}, {"245", field_a("10", title)}});
}

// Both paths are relative to the shared-data root and are loaded into the server as whole files.
const char *const kMarc8Sample = "marc/marc4j_chinese_mangled_multibyte.mrc";
const char *const kUnimarcSample = "marc/qa-catalogue_unimarc_short.bnr.1993.mrc";

// One book under a qualified ISBN, three printings under one ISBN, a UTF-8 title, the samples.
const std::string kQualified = book("qualified", "978-7-5327-5214-0 (pbk.)", "A qualified ISBN");
// A UTF-8 title, checking that non-ASCII text survives indexing and both protocols.
const std::string kChinese = book("chinese", "9787020024759", "红楼梦");
// Three records under one ISBN, so a single lookup finds more than one record.
const std::vector<std::string> kPrintings = {book("printing-1", "9787101003048", "First printing"),
                                             book("printing-2", "9787101003048", "Second printing"),
                                             book("printing-3", "9787101003048", "Third printing")};

// One Zebra server serves the whole suite, and every test shares its index. The test that stops
// the server must start it again before it ends.
class ZebraTargets : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        initialise_targets();
        // The three printings are joined into a single marc21_records entry; the test below
        // expects found to be 3, so they are indexed as three records.
        std::string printings;
        for (const std::string &r : kPrintings)
            printings += r;
        zebra_ = new ZebraServer({.marc21_files = {test::shared_data(kMarc8Sample)},
                                  .marc21_records = {kQualified, kChinese, printings},
                                  .unimarc_files = {test::shared_data(kUnimarcSample)},
                                  .unimarc_records = {}});
    }
    static void TearDownTestSuite()
    {
        delete zebra_;
        zebra_ = nullptr;
    }

    // The port is read from the running server, so this works only after SetUpTestSuite has made
    // it.
    static Target z3950(const char *database = ZebraServer::marc21_database)
    {
        Target target;
        target.name = "zebra";
        target.host = "127.0.0.1";
        target.port = zebra_->port();
        target.database = database;
        target.timeout_seconds = 10;
        return target;
    }
    // Same host and database, switched to SRU with MARCXML records.
    static Target sru()
    {
        Target target = z3950();
        target.protocol = Protocol::Sru;
        target.syntax = RecordSyntax::Marcxml;
        return target;
    }

    static ZebraServer *zebra_;
    // Stays false in every Zebra test; look_up takes it as the flag that would stop a lookup.
    std::atomic<bool> cancel_{false};
};

ZebraServer *ZebraTargets::zebra_ = nullptr;

// A hit returns the stored bytes exactly, a miss returns an empty record, and neither sets
// failure. 7532752143 is the ISBN-10 of 9787532752140, which finds the record stored under the
// qualified ISBN-13.
TEST_F(ZebraTargets, OverZ3950EveryFormOfAnIsbnFindsTheRecordByteForByte)
{
    TargetClient client(z3950());
    const struct {
        const char *cell;
        Outcome outcome;
        std::string record;
    } cases[] = {
        {"9787532752140", Outcome::Hit, kQualified}, {"978-7-5327-5214-0", Outcome::Hit, kQualified},
        {"7532752143", Outcome::Hit, kQualified}, // the ISBN-10 of an ISBN-13 record
        {"9787020024759", Outcome::Hit, kChinese},   {"9780000000002", Outcome::Miss, {}},
        {"no isbn here", Outcome::Miss, {}},
    };
    for (const auto &c : cases) {
        const TargetAnswer answer = client.look_up(c.cell, cancel_);
        EXPECT_EQ(answer.outcome, c.outcome) << c.cell << ": " << answer.failure;
        EXPECT_EQ(answer.record, c.record) << c.cell;
        EXPECT_TRUE(answer.failure.empty()) << c.cell;
    }
}

TEST_F(ZebraTargets, SeveralRecordsForOneIsbnSayHowManyAndWhichWasTaken)
{
    TargetClient client(z3950());
    const TargetAnswer answer = client.look_up("978-7-101-00304-8", cancel_);
    ASSERT_EQ(answer.outcome, Outcome::Hit) << answer.failure;
    EXPECT_EQ(answer.found, 3u);
    EXPECT_EQ(answer.taken, 1u);
    // The three printings are equal candidates, so the record is checked against all of them
    // rather than one.
    EXPECT_NE(std::find(kPrintings.begin(), kPrintings.end(), answer.record), kPrintings.end());
    // taken_note is given the count and a position; the expected text is in GBK.
    EXPECT_EQ(taken_note(3, 2), "共3条，取第2条"_gbk);
}

// UNIMARC keeps the ISBN in 010. The sample record holding 975-19-0787-X is asked for without
// hyphens and must come back byte for byte.
TEST_F(ZebraTargets, UnimarcRecordsAreFoundBy010)
{
    Target target = z3950(ZebraServer::unimarc_database);
    target.syntax = RecordSyntax::Unimarc;
    TargetClient client(target);
    const std::vector<std::string> sample = marc::records_of(kUnimarcSample);
    const auto held = std::find_if(sample.begin(), sample.end(),
                                   [](const std::string &r) { return r.find("975-19-0787-X") != std::string::npos; });
    ASSERT_NE(held, sample.end());
    // The cell is written without hyphens, while the record finds it in its hyphenated form.
    const TargetAnswer answer = client.look_up("975190787X", cancel_);
    ASSERT_EQ(answer.outcome, Outcome::Hit) << answer.failure;
    EXPECT_EQ(answer.record, *held);
}

TEST_F(ZebraTargets, Marc8RecordsLandAsUtf8UnlessTheTargetSaysOtherwise)
{
    const std::vector<std::string> sample = marc::records_of(kMarc8Sample);
    ASSERT_FALSE(sample.empty());
    {
        // A target said to send UTF-8 is taken at its word: the server's bytes exactly.
        Target target = z3950();
        target.record_encoding = RecordEncoding::Utf8;
        TargetClient client(target);
        const TargetAnswer answer = client.look_up("7884085623", cancel_);
        ASSERT_EQ(answer.outcome, Outcome::Hit) << answer.failure;
        // found equals the sample's record count, so every record of the sample file holds this
        // ISBN.
        EXPECT_EQ(answer.found, sample.size());
        EXPECT_EQ(answer.record, sample.front());
    }
    // Marc8 and Declared both give the record converted from MARC-8 to UTF-8.
    for (const RecordEncoding encoding : {RecordEncoding::Marc8, RecordEncoding::Declared}) {
        Target target = z3950();
        target.record_encoding = encoding;
        TargetClient client(target);
        const TargetAnswer answer = client.look_up("7884085623", cancel_);
        ASSERT_EQ(answer.outcome, Outcome::Hit) << answer.failure;
        // value_or("none") makes a failed conversion compare unequal, instead of matching a
        // possibly empty record.
        EXPECT_EQ(answer.record, marc::marc8_record_to_utf8(sample.front()).value_or("none"));
    }
    // The EACC variant, converted, is the UTF-8 variant the sample also holds.
    Target target = z3950();
    target.record_encoding = RecordEncoding::Marc8;
    TargetClient client(target);
    // The same ISBN under Marc8 again, this time checked field by field rather than against the
    // converter's output.
    const TargetAnswer answer = client.look_up("7884085623", cancel_);
    ASSERT_EQ(answer.outcome, Outcome::Hit) << answer.failure;
    const marc::ParsedRecord parsed = marc::parse_record(answer.record);
    EXPECT_FALSE(parsed.damaged()) << parsed.error();
    // Leader position 9 set to "a" marks the converted record as Unicode.
    EXPECT_EQ(parsed.record.leader.substr(9, 1), "a");
    for (const marc::Field &field : parsed.record.fields) {
        EXPECT_TRUE(marc::is_valid_utf8(field.data)) << field.tag;
        EXPECT_EQ(field.data.find('\x1B'), std::string_view::npos) << field.tag; // no MARC-8 escapes left
    }
    // The Chinese place name must appear as UTF-8 bytes in the converted record.
    EXPECT_NE(answer.record.find("济南"), std::string::npos);
}

// SRU carries MARCXML, which the client turns back into binary MARC, so tags, indicators and data
// are compared field by field rather than as whole bytes.
TEST_F(ZebraTargets, OverSruTheRecordHasTheSameFieldsInUtf8)
{
    TargetClient client(sru());
    for (const std::string *held : {&kQualified, &kChinese}) {
        const marc::ParsedRecord expected = marc::parse_record(*held);
        // The query is the first 020 subfield a, so kQualified is asked with its " (pbk.)"
        // qualifier still attached.
        const std::string isbn(expected.record.first_value(*expected.record.find("020"), 'a'));
        const TargetAnswer answer = client.look_up(isbn, cancel_);
        ASSERT_EQ(answer.outcome, Outcome::Hit) << isbn << ": " << answer.failure;
        const marc::ParsedRecord got = marc::parse_record(answer.record);
        EXPECT_FALSE(got.damaged()) << got.error();
        EXPECT_EQ(got.record.leader.substr(9, 1), "a");
        ASSERT_EQ(got.record.fields.size(), expected.record.fields.size()) << isbn;
        for (std::size_t i = 0; i < got.record.fields.size(); ++i) {
            EXPECT_EQ(got.record.fields[i].tag, expected.record.fields[i].tag);
            EXPECT_EQ(got.record.fields[i].indicators, expected.record.fields[i].indicators);
            EXPECT_EQ(got.record.fields[i].data, expected.record.fields[i].data);
        }
    }
    // An ISBN held nowhere is a plain miss over SRU too.
    EXPECT_EQ(client.look_up("9780000000002", cancel_).outcome, Outcome::Miss);
}

// A program that cannot load YAZ: a target that holds the book fails every lookup with the
// reason, over either protocol; a cell without an ISBN is still a miss that asks nothing.
TEST_F(ZebraTargets, WithoutYazEveryLookupFailsSayingSo)
{
    const struct {
        Target target;
        const char *cell;
        Outcome outcome;
        const char *failure;
        bool asked;
    } cases[] = {
        {z3950(), "9787020024759", Outcome::Failed, "无法加载YAZ库（libyaz.so.5）"_gbk, true},
        {sru(), "978-7-02-002475-9", Outcome::Failed, "无法加载YAZ库（libyaz.so.5）"_gbk, true},
        {z3950(), "no isbn here", Outcome::Miss, "", false},
    };
    for (const auto &c : cases) {
        // The nullptr second argument gives a client without YAZ, as in the comment above.
        TargetClient client(c.target, nullptr);
        const TargetAnswer answer = client.look_up(c.cell, cancel_);
        EXPECT_EQ(answer.outcome, c.outcome) << c.cell;
        EXPECT_EQ(answer.failure, c.failure) << c.cell;
        EXPECT_EQ(answer.asked, c.asked) << c.cell;
        EXPECT_TRUE(answer.record.empty()) << c.cell;
    }
    // The same target through the loaded library finds the book.
    TargetClient loaded(z3950());
    EXPECT_EQ(loaded.look_up("9787020024759", cancel_).outcome, Outcome::Hit);
}

// The first lookup leaves a session open, which the stop breaks. start() runs before any
// expectation, so a failed check cannot leave the shared server down for later tests. The third
// lookup shows that the client reconnects by itself.
TEST_F(ZebraTargets, AStoppedTargetFailsWithAReasonAndAnswersAgainOnceBack)
{
    TargetClient client(z3950());
    ASSERT_EQ(client.look_up("9787532752140", cancel_).outcome, Outcome::Hit); // a session is kept
    zebra_->stop();
    const TargetAnswer refused = client.look_up("9787532752140", cancel_);
    zebra_->start();
    EXPECT_EQ(refused.outcome, Outcome::Failed);
    EXPECT_NE(refused.failure.find("无法连接目标服务器"_gbk), std::string::npos) << refused.failure;
    const TargetAnswer back = client.look_up("9787532752140", cancel_);
    EXPECT_EQ(back.outcome, Outcome::Hit) << back.failure;
    EXPECT_EQ(back.record, kQualified);
}

// Unlike the shared Zebra server, yaz-ztest is a member, so each test starts its own.
class ZtestTargets : public testing::Test {
protected:
    static void SetUpTestSuite() { initialise_targets(); }

    Target target(const std::string &database, int timeout_seconds = 10)
    {
        Target target;
        target.name = "ztest";
        target.host = "127.0.0.1";
        target.port = ztest_.port();
        target.database = database;
        target.timeout_seconds = timeout_seconds;
        return target;
    }

    ZtestServer ztest_;
    std::atomic<bool> cancel_{false};
};

// The failure text must carry both the server's diagnostic number and the database name.
TEST_F(ZtestTargets, ADiagnosticIsAFailureInTheTargetsOwnWords)
{
    TargetClient client(target(ZtestServer::unavailable_database));
    const TargetAnswer answer = client.look_up("9787532752140", cancel_);
    EXPECT_EQ(answer.outcome, Outcome::Failed);
    EXPECT_NE(answer.failure.find(std::to_string(ZtestServer::unavailable_diagnostic)), std::string::npos)
        << answer.failure;
    EXPECT_NE(answer.failure.find(ZtestServer::unavailable_database), std::string::npos) << answer.failure;
}

// Bounds here are hang guards, far above what the lookups take.
TEST_F(ZtestTargets, ASlowTargetFailsAtItsTimeOutAndAStopEndsTheLookupAtOnce)
{
    // A 1-second timeout against a 20-second delay: the lookup must fail with a timeout message in
    // well under 5 seconds.
    TargetClient slow(target(ZtestServer::delaying_database(std::chrono::seconds(20)), 1));
    const Clock::time_point start = Clock::now();
    const TargetAnswer timed_out = slow.look_up("9787532752140", cancel_);
    EXPECT_EQ(timed_out.outcome, Outcome::Failed);
    EXPECT_NE(timed_out.failure.find("超时"_gbk), std::string::npos) << timed_out.failure;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));

    // The 60-second timeout leaves the stop flag as the only thing that can end this lookup
    // quickly; another thread sets cancel_ after 300 ms.
    TargetClient patient(target(ZtestServer::delaying_database(std::chrono::seconds(20)), 60));
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel_ = true;
    });
    const Clock::time_point asked = Clock::now();
    const TargetAnswer stopped = patient.look_up("9787532752140", cancel_);
    // The thread is joined before the checks, so it never outlives the fixture whose cancel_ it
    // writes.
    stopper.join();
    EXPECT_EQ(stopped.outcome, Outcome::Failed);
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(5));
}

} // namespace
} // namespace lorvane::targets
