// The tests' Z39.50/SRU servers, asked with YAZ's ZOOM client directly (synchronous, one
// connection a search), as the project's client will ask them.
#include <yaz/zoom.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "marc/hand_record.h"
#include "marc/sample_records.h"
#include "support/environment.h"
#include "support/server_process.h"
#include "support/target_servers.h"
#include "support/test_paths.h"

namespace lorvane::test {
namespace {

using marc::hand::build;
using Records = std::vector<std::string>;

// A data field with its indicators and one subfield $a.
std::string field_a(const char *indicators, const std::string &value)
{
    // Wrapping the delimiter in std::string turns the sum into string concatenation, since two C
    // strings cannot be added; field_a("10", "X") gives the indicators "10", the 0x1F subfield
    // delimiter, the code "a", then "X".
    return indicators + std::string("\x1F") + "a" + value;
}

// Records the tests make: the ISBN with a qualifier, a bare one, an LCCN where MARC 21 keeps it
// (010, which is no ISBN), and a UTF-8 title.
const std::string qualified = build("00000nam a2200000 a 4500", {{"001", "qualified"},
                                                                 {"020", field_a("  ", "978-7-5327-5214-5 (pbk.)")},
                                                                 {"245", field_a("10", "A qualified ISBN")}});
// The ISBN is stored bare, so the hyphenated query in the first test only finds it if the index
// ignores hyphens.
const std::string chinese =
    build("00000nam a2200000 a 4500",
          {{"001", "chinese"}, {"020", field_a("  ", "9787020024759")}, {"245", field_a("10", "红楼梦")}});
// Its number is searched as an ISBN in the first test and must not be found there.
const std::string lccn =
    build("00000nam a2200000 a 4500",
          {{"001", "lccn"}, {"010", field_a("  ", "2001012345")}, {"245", field_a("10", "An LCCN only")}});

// Sample paths, resolved by shared_data; the first test asserts 4 records in this file, and every
// ISBN case built on it compares against all 4.
const char *const marc8_sample = "marc/marc4j_chinese_mangled_multibyte.mrc";
// The first test asserts this file holds 10 records, and its cases read the first two by index.
const char *const unimarc_sample = "marc/qa-catalogue_unimarc_short.bnr.1993.mrc";

// The server's content for most tests: the MARC 21 database, asked as "Default", gets the MARC-8
// sample file plus the built records, and the UNIMARC database gets its own sample file.
ZebraRecords catalogue()
{
    // chinese + lccn puts two records back to back in one entry; the cases that find chinese
    // expect it alone, so the two are still answered as separate records.
    return {.marc21_files = {shared_data(marc8_sample)},
            .marc21_records = {qualified, chinese + lccn},
            .unimarc_files = {shared_data(unimarc_sample)},
            .unimarc_records = {}};
}

// What one search answered.
struct Answer {
    int error = 0; // ZOOM's code: a Bib-1 or SRU diagnostic, or ZOOM's own (10000 and up)
    std::string addinfo;
    // Stays -1 when connecting or searching fails, because it is only set once a search has
    // answered.
    long long hits = -1;
    Records records; // sorted: Zebra's order of equal hits is no promise
};

using Options = std::map<std::string, std::string>;

// Connects to `where` with `options` ("databaseName", "preferredRecordSyntax"; "sru", "count",
// "schema" for SRU; "timeout"), searches `query` (CQL over SRU, else PQF) and fetches up to 10
// records as `form` ("raw" is a MARC record's ISO 2709 bytes, "xml" SRU's record).
Answer ask(const std::string &where, const Options &options, const std::string &query, const char *form = "raw")
{
    // Each ZOOM handle is owned by a unique_ptr with its destroy function as deleter;
    // remove_pointer_t is needed because ZOOM's handle types are pointer typedefs. Locals are
    // destroyed in reverse order, so results, query, connection and options are released in that
    // order, and options outlive the connection made from them.
    std::unique_ptr<std::remove_pointer_t<ZOOM_options>, decltype(&ZOOM_options_destroy)> settings(
        ZOOM_options_create(), ZOOM_options_destroy);
    for (const auto &[name, value] : options)
        ZOOM_options_set(settings.get(), name.c_str(), value.c_str());
    std::unique_ptr<std::remove_pointer_t<ZOOM_connection>, decltype(&ZOOM_connection_destroy)> connection(
        ZOOM_connection_create(settings.get()), ZOOM_connection_destroy);
    Answer answer;
    // Copies the connection's current error into the answer and reports whether there is one. It
    // is called after each step, so the answer carries the first failing step's code and addinfo
    // and nothing fetched after it.
    const auto failed = [&] {
        const char *message = nullptr;
        const char *addinfo = nullptr;
        answer.error = ZOOM_connection_error(connection.get(), &message, &addinfo);
        answer.addinfo = addinfo ? addinfo : "";
        return answer.error != 0;
    };
    // Port 0 because `where` already names the port, either as host:port or as an SRU URL.
    ZOOM_connection_connect(connection.get(), where.c_str(), 0);
    if (failed())
        return answer;
    std::unique_ptr<std::remove_pointer_t<ZOOM_query>, decltype(&ZOOM_query_destroy)> search(ZOOM_query_create(),
                                                                                             ZOOM_query_destroy);
    // The key's presence alone chooses CQL; its value ("get" from ask_sru) reaches ZOOM through
    // the options loop above.
    if (options.contains("sru"))
        ZOOM_query_cql(search.get(), query.c_str());
    else
        ZOOM_query_prefix(search.get(), query.c_str());
    std::unique_ptr<std::remove_pointer_t<ZOOM_resultset>, decltype(&ZOOM_resultset_destroy)> results(
        ZOOM_connection_search(connection.get(), search.get()), ZOOM_resultset_destroy);
    if (failed())
        return answer;
    // The server's count, which may exceed what is fetched: ztest answers 9787532752145 hits and
    // only 10 records are read.
    answer.hits = static_cast<long long>(ZOOM_resultset_size(results.get()));
    // Fetches at most 10 records: 4 hits fetch 4, and 0 hits fetch none.
    for (std::size_t i = 0; i < std::min<std::size_t>(ZOOM_resultset_size(results.get()), 10); ++i) {
        int length = 0;
        const char *bytes = ZOOM_record_get(ZOOM_resultset_record(results.get(), i), form, &length);
        if (failed())
            return answer;
        // The length is passed so the bytes are kept exactly, including any zero byte. A null
        // record becomes an empty string.
        answer.records.emplace_back(bytes ? bytes : "", bytes ? static_cast<std::size_t>(length) : 0);
    }
    std::sort(answer.records.begin(), answer.records.end());
    return answer;
}

// Z39.50 over ask, USMARC and a 10-second timeout unless given. ZOOM options are strings, so the
// timeout is too, and the ztest test passes "1" to outwait.
Answer ask_z3950(const std::string &host_port, const std::string &database, const std::string &pqf,
                 const char *syntax = "usmarc", const char *timeout = "10")
{
    return ask(host_port, {{"databaseName", database}, {"preferredRecordSyntax", syntax}, {"timeout", timeout}}, pqf);
}

// SRU over HTTP GET to the database's URL, asking 10 records in the server's record schema and
// reading them as XML, with a 10-second timeout.
Answer ask_sru(const ZebraServer &zebra, const std::string &database, const std::string &cql)
{
    return ask(zebra.sru_url(database),
               {{"sru", "get"}, {"count", "10"}, {"schema", ZebraServer::sru_record_schema}, {"timeout", "10"}}, cql,
               "xml");
}

// A sorted copy of an expected list, to compare with Answer.records, which ask sorts.
Records sorted(Records records)
{
    std::sort(records.begin(), records.end());
    return records;
}

// The port refuses connections within a few seconds (a killed process's socket closes soon
// after its end, not at it).
bool comes_to_refuse(int port)
{
    // Polls every 20 ms for at most 250 rounds, about 5 seconds, then gives the final check as the
    // result.
    for (int i = 0; i < 250 && accepts_connections(port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return !accepts_connections(port);
}

class TargetServersTest : public testing::Test {
protected:
    // YAZ's globals are set up once, before any test of the suite makes a ZOOM call.
    static void SetUpTestSuite() { yaz_init_globals(); }
};

TEST_F(TargetServersTest, ZebraFindsEveryIsbnFormAndAnswersEachRecordAsIndexed)
{
    const Records marc8 = marc::records_of(marc8_sample);
    const Records unimarc = marc::records_of(unimarc_sample);
    // These counts guard the table below, which takes whole files as expected hits and indexes
    // unimarc[0] and unimarc[1].
    ASSERT_EQ(marc8.size(), 4u);
    ASSERT_EQ(unimarc.size(), 10u);
    // Each case names a database, record syntax, PQF query (1=7 searches ISBN, 1=4 title) and the
    // exact records it must find, in any order.
    const struct {
        const char *database;
        const char *syntax;
        std::string query;
        Records found;
    } cases[] = {
        {"Default", "usmarc", R"(@attr 1=7 "9787532752145")", {qualified}},
        {"Default", "usmarc", R"(@attr 1=7 "978-7-5327-5214-5")", {qualified}},
        {"Default", "usmarc", R"(@attr 1=7 "978-7-02-002475-9")", {chinese}},
        // The MARC-8 sample comes back unconverted, byte for byte; both forms asked at once.
        {"Default", "usmarc", R"(@attr 1=7 "7884085623")", marc8},
        {"Default", "usmarc", R"(@or @attr 1=7 "7-88408-562-3" @attr 1=7 "9787884085620")", marc8},
        {"Default", "usmarc", R"(@attr 1=4 "红楼梦")", {chinese}},
        {"Default", "usmarc", R"(@attr 1=7 "2001012345")", {}}, // 010 is an LCCN in MARC 21
        {"Default", "usmarc", R"(@attr 1=7 "9780000000002")", {}},
        {"Default", "usmarc", R"(@attr 1=7 "975190787X")", {}}, // UNIMARC has its own database
        {"unimarc", "unimarc", R"(@attr 1=7 "975190787x")", {unimarc[0]}},
        {"unimarc", "unimarc", R"(@attr 1=7 "0395673461")", {unimarc[1]}},
    };
    ZebraServer zebra(catalogue());
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.database) + " " + c.query);
        // Each case opens its own connection, so a failing case cannot leave state for the next.
        const Answer answer = ask_z3950(zebra.host_port(), c.database, c.query, c.syntax);
        // A search error stops the test, since hits and records would be meaningless after it.
        ASSERT_EQ(answer.error, 0) << answer.addinfo;
        EXPECT_EQ(answer.hits, static_cast<long long>(c.found.size()));
        EXPECT_EQ(answer.records, sorted(c.found));
    }
}

TEST_F(TargetServersTest, ZebraAnswersSruWithMarcxmlInUtf8)
{
    ZebraServer zebra(catalogue());

    // The hyphenated form in CQL finds the record whose 020 carries hyphens and a qualifier, and
    // the field comes back unchanged.
    Answer answer = ask_sru(zebra, "Default", R"(bath.isbn="978-7-5327-5214-5")");
    ASSERT_EQ(answer.error, 0) << answer.addinfo;
    ASSERT_EQ(answer.records.size(), 1u);
    EXPECT_NE(answer.records[0].find(R"(<record xmlns="http://www.loc.gov/MARC21/slim">)"), std::string::npos);
    EXPECT_NE(answer.records[0].find(R"(<subfield code="a">978-7-5327-5214-5 (pbk.)</subfield>)"), std::string::npos);

    answer = ask_sru(zebra, "Default", "bath.isbn=9787020024759");
    ASSERT_EQ(answer.records.size(), 1u);
    EXPECT_NE(answer.records[0].find("红楼梦"), std::string::npos); // UTF-8 stays UTF-8

    // MARC-8 becomes UTF-8, and the leader says so.
    answer = ask_sru(zebra, "Default", "bath.isbn=7884085623 or bath.isbn=9787884085620");
    // The four records of the MARC-8 sample, found through either of its two ISBN forms.
    ASSERT_EQ(answer.records.size(), 4u);
    // Nine characters are skipped, so the "a" is checked at leader position 9, MARC 21's mark for
    // Unicode.
    for (const std::string &record : answer.records)
        EXPECT_TRUE(std::regex_search(record, std::regex("<leader>.{9}a"))) << record.substr(0, 300);
    // At least one converted record must hold this UTF-8 text, which the MARC-8 bytes carried
    // before conversion.
    EXPECT_TRUE(std::any_of(answer.records.begin(), answer.records.end(),
                            [](const std::string &record) { return record.find("济南") != std::string::npos; }));
}

TEST_F(TargetServersTest, ZebraAnswersDiagnosticsForWhatItDoesNotIndex)
{
    ZebraServer zebra(catalogue());
    EXPECT_EQ(ask_z3950(zebra.host_port(), "Default", "@attr 1=1016 book").error, 114); // unsupported use
    EXPECT_EQ(ask_sru(zebra, "Default", "dc.subject=book").error, 16);                  // unsupported index
}

TEST_F(TargetServersTest, StoppedServerRefusesAndComesBackOnItsPort)
{
    // Two servers at once, each with one record, to show that stopping one leaves the other
    // working.
    ZebraServer first({.marc21_records = {qualified}});
    ZebraServer second({.marc21_records = {chinese}});
    // Distinct ports prove the two are separate processes, so the second's zero hits for the
    // first's ISBN come from its own data.
    ASSERT_NE(first.port(), second.port());
    const std::string isbn = R"(@attr 1=7 "9787532752145")";
    EXPECT_EQ(ask_z3950(first.host_port(), "Default", isbn).records, Records{qualified});
    EXPECT_EQ(ask_z3950(second.host_port(), "Default", isbn).hits, 0);

    // After stop the port refuses connections, and ZOOM reports a connect error instead of a
    // diagnostic.
    first.stop();
    EXPECT_FALSE(first.running());
    EXPECT_EQ(ask_z3950(first.host_port(), "Default", isbn).error, ZOOM_ERROR_CONNECT);
    EXPECT_EQ(ask_z3950(second.host_port(), "Default", R"(@attr 1=7 "9787020024759")").records, Records{chinese});

    // start brings the server back on the same port with the same data, since host_port is asked
    // again and the same record is found.
    first.start();
    EXPECT_TRUE(first.running());
    EXPECT_EQ(ask_z3950(first.host_port(), "Default", isbn).records, Records{qualified});
}

TEST_F(TargetServersTest, ZtestDelaysDiagnosesAndComesBack)
{
    // A test server whose answers come from the query and the database name rather than stored
    // records.
    ZtestServer ztest;
    const std::string isbn = R"(@attr 1=7 "9787532752145")";
    Answer answer = ask_z3950(ztest.host_port(), ZtestServer::database, isbn);
    ASSERT_EQ(answer.error, 0) << answer.addinfo;
    EXPECT_EQ(answer.hits, 9787532752145LL); // the term's number
    // Ten records because ask caps fetching at 10, whatever the hit count.
    ASSERT_EQ(answer.records.size(), 10u);

    // A 200 ms delay is well inside the 10-second timeout, so the search succeeds.
    answer = ask_z3950(ztest.host_port(), ZtestServer::delaying_database(std::chrono::milliseconds(200)), isbn);
    EXPECT_EQ(answer.error, 0) << answer.addinfo;
    // A 4-second delay against a 1-second timeout ends in ZOOM's own timeout error.
    answer = ask_z3950(ztest.host_port(), ZtestServer::delaying_database(std::chrono::seconds(4)), isbn, "usmarc", "1");
    EXPECT_EQ(answer.error, ZOOM_ERROR_TIMEOUT);

    answer = ask_z3950(ztest.host_port(), ZtestServer::unavailable_database, isbn);
    EXPECT_EQ(answer.error, ZtestServer::unavailable_diagnostic);
    // The diagnostic's additional information is the database name itself.
    EXPECT_EQ(answer.addinfo, ZtestServer::unavailable_database);

    ztest.stop();
    EXPECT_EQ(ask_z3950(ztest.host_port(), ZtestServer::database, isbn).error, ZOOM_ERROR_CONNECT);
    ztest.start();
    // A term of 0 gives 0 hits by the same rule as above, and shows the restarted server answers.
    EXPECT_EQ(ask_z3950(ztest.host_port(), ZtestServer::database, "@attr 1=7 0").hits, 0);
}

// The servers must end when the process that started them dies without running any destructor or
// stop.
TEST_F(TargetServersTest, ServersEndWithTheProgramThatStartedThem)
{
    TemporaryFolder folder;
    const std::filesystem::path ports = folder / "ports";
    // The block runs in a child process that starts both servers, writes their ports to a file and
    // kills itself with SIGKILL, so only the servers' own arrangements can end them. The parent
    // then reads the ports and checks that both refuse connections.
    EXPECT_EXIT(
        {
            // The servers' folders go into this test's folder, which is removed afterwards.
            ScopedEnvironment temporary("TMPDIR", folder.path().string());
            ZebraServer zebra({.marc21_records = {qualified}});
            ZtestServer ztest;
            std::ofstream(ports) << zebra.port() << ' ' << ztest.port() << '\n';
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    // Zero defaults make an unwritten or unreadable ports file fail the checks below instead of
    // polling a bogus port.
    int zebra_port = 0;
    int ztest_port = 0;
    std::ifstream(ports) >> zebra_port >> ztest_port;
    ASSERT_GT(zebra_port, 0);
    ASSERT_GT(ztest_port, 0);
    EXPECT_TRUE(comes_to_refuse(zebra_port));
    EXPECT_TRUE(comes_to_refuse(ztest_port));
}

} // namespace
} // namespace lorvane::test
