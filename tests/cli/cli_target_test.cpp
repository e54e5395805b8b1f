// lorvane-cli against library catalogues on loopback: a real Zebra over Z39.50 and SRU, YAZ's
// yaz-ztest, and, for the chained run, the demo catalogue service before the target.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cli_folder.h"
#include "counting_service.h"
#include "marc/hand_record.h"
#include "marc/iso2709_reader.h"
#include "marc/record_charset.h"
#include "marc/record_files.h"
#include "marc/sample_records.h"
#include "service/demo_data.h"
#include "support/program_path.h"
#include "support/server_process.h"
#include "support/target_servers.h"
#include "support/test_paths.h"
#include "text/encoding.h"

namespace lorvane {
namespace {

using marc::hand::build;

const std::string kHit = "\xC3\xFC\xD6\xD0";          // 命中
const std::string kMiss = "\xCE\xB4\xC3\xFC\xD6\xD0"; // 未命中

// A MARC 21 record in UTF-8 (leader/09 'a') with its number, ISBN field and title.
std::string book(const std::string &number, const std::string &isbn_field, const std::string &title)
{
    return build("00000nam a2200000 a 4500", {{"001", number},
                                              {"020", "  \x1F"
                                                      "a" +
                                                          isbn_field},
                                              {"245", "10\x1F"
                                                      "a" +
                                                          title}});
}

// Records the tests index: an ISBN kept hyphenated with a qualifier, one kept bare with a Chinese
// title, an ISBN-13 asked by its ISBN-10, and two records one ISBN finds (a set's record naming
// another ISBN first, and the volume's own).
const std::string qualified = book("qualified", "978-7-5327-5214-0 (pbk.)", "A qualified ISBN");
const std::string chinese = book("chinese", "9787020024759", "红楼梦");
const std::string thirteen = book("thirteen", "9780306406157", "Asked by its ISBN-10");
const std::string set = book("set", "9787111222224 ; 9787544253994", "The set");
const std::string volume = book("volume", "978-7-5442-5399-4", "The volume");

// The input lines and the record each one finds (empty: a miss).
struct Row {
    std::string line;
    std::string record;
};
const std::vector<Row> rows = {
    {"9787532752140", qualified},   // bare, kept hyphenated
    {"978-7-02-002475-9", chinese}, // hyphenated, kept bare
    {"0306406152", thirteen},       // the ISBN-10 of an ISBN-13 record
    {"9780262033848", ""},          // held by no record
    {"not an ISBN", ""},            // not asked
    {"9787544253994", volume},      // found twice: the record whose 020 names it is taken
};

test::ZebraRecords zebra_records()
{
    return {.marc21_records = {qualified, chinese + thirteen, set + volume}};
}

// The records of a --marc file (each followed by CR LF).
std::vector<std::string> records_in(const std::string &file)
{
    std::vector<std::string> records;
    std::size_t start = 0;
    for (std::size_t end; (end = file.find("\x1D\r\n", start)) != std::string::npos; start = end + 3)
        records.push_back(file.substr(start, end + 1 - start));
    return records;
}

// A record as a list of lines in UTF-8: the leader but for its length and base address, then
// each field's tag, indicators and subfields.
std::vector<std::string> fields_in_utf8(const std::string &bytes)
{
    const marc::ParsedRecord parsed = marc::parse_record(bytes);
    const marc::Record &record = parsed.record;
    const auto utf8 = [&record](std::string_view text) {
        return marc::convert_text(text, record.charset, marc::Charset::Utf8);
    };
    std::string leader(record.leader);
    leader.replace(0, 5, "*****").replace(12, 5, "*****");
    std::vector<std::string> lines = {leader};
    for (const marc::Field &field : record.fields) {
        std::string line = std::string(field.tag) + " " + std::string(field.indicators);
        if (field.control)
            line += utf8(field.data);
        for (const marc::Subfield &subfield : record.subfields(field))
            line += std::string("$") + subfield.code + utf8(subfield.value);
        lines.push_back(line);
    }
    return lines;
}

class CliTarget : public test::CliFolder {
protected:
    test::ProcessResult lookup(std::vector<std::string> options, int timeout_seconds = 120)
    {
        std::vector<std::string> arguments = {"lookup", "in.txt"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return run(arguments, timeout_seconds);
    }
};

struct ProtocolCase {
    const char *name;
    bool sru;
};

class CliTargetProtocol : public CliTarget, public testing::WithParamInterface<ProtocolCase> {};

// Every form of the ISBN finds its record; over Z39.50 the record comes as the server holds it,
// byte for byte, over SRU (MARCXML) it comes as the same fields in UTF-8. A row a target answered
// has no lx in the report; --details names the target, and the records note of the ISBN two
// records hold.
TEST_P(CliTargetProtocol, FindsEveryIsbnFormAndWritesTheRecordsAsTheServerHoldsThem)
{
    const test::ZebraServer zebra(zebra_records());
    const std::string target = GetParam().sru ? "sru:" + zebra.sru_url(test::ZebraServer::marc21_database)
                                              : "z3950:" + zebra.host_port() + "/" + test::ZebraServer::marc21_database;
    std::vector<std::string> lines;
    std::string hits, misses;
    std::vector<std::string> expected;
    for (const Row &row : rows) {
        lines.push_back(row.line);
        (row.record.empty() ? misses : hits) += row.line + "\r\n";
        if (!row.record.empty())
            expected.push_back(row.record);
    }
    write_input(lines);

    const auto result = lookup({"--target", target, "--timeout", "10", "--marc", "out.iso", "--isbn", "hits.txt",
                                "--misses", "misses.txt", "--report", "report.txt", "--details", "details.tsv",
                                "--marcxml", "out.xml", "--mrk", "out.mrk"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(read("hits.txt"), hits);
    EXPECT_EQ(read("misses.txt"), misses);

    const std::vector<std::string> got = records_in(read("out.iso"));
    ASSERT_EQ(got.size(), expected.size()) << read("out.iso");
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(expected[i].substr(24 + 12 * 3 + 1, 10));
        if (GetParam().sru)
            EXPECT_EQ(fields_in_utf8(got[i]), fields_in_utf8(expected[i]));
        else
            EXPECT_EQ(got[i], expected[i]);
    }
    // The other record files are made from those records as from the service's.
    const std::vector<std::string_view> records(got.begin(), got.end());
    EXPECT_EQ(read("out.xml"), marc::marcxml_collection(records));
    EXPECT_EQ(read("out.mrk"), marc::mnemonic_file(records));

    const auto report = test::table_of(read("report.txt"));
    const auto details = test::table_of(read("details.tsv"));
    ASSERT_EQ(report.size(), rows.size());
    ASSERT_EQ(details.size(), rows.size() + 1);
    EXPECT_EQ(details[0],
              test::tab_fields("number\tISBN\tverdict\tlx\tfailure\tISBN note\ttitle\tpublisher/date\tprice\t"
                               "source\trecords"));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].line);
        const std::string verdict = rows[i].record.empty() ? kMiss : kHit;
        EXPECT_EQ(report[i], (std::vector<std::string>{std::to_string(i + 1), rows[i].line, verdict, ""}));
        const std::vector<std::string> &line = details[i + 1];
        ASSERT_EQ(line.size(), 11u);
        EXPECT_EQ(line[3], "");
        EXPECT_EQ(line[4], "");
        EXPECT_EQ(line[9], target);
        if (rows[i].record == volume)
            EXPECT_TRUE(std::regex_match(line[10], std::regex("共2条，取第[12]条"))) << line[10];
        else
            EXPECT_EQ(line[10], "");
    }
    EXPECT_EQ(details[2][6], "红楼梦");
}

INSTANTIATE_TEST_SUITE_P(Protocols, CliTargetProtocol,
                         testing::Values(ProtocolCase{"Z3950", false}, ProtocolCase{"Sru", true}),
                         [](const auto &c) { return std::string(c.param.name); });

TEST_F(CliTarget, UnimarcRecordsAreFoundByTheir010)
{
    const std::vector<std::string> unimarc = marc::records_of("marc/qa-catalogue_unimarc_short.bnr.1993.mrc");
    if (unimarc.empty())
        GTEST_SKIP() << "shared MARC samples not found (set LORVANE_SHARED_DATA to the folder that holds marc/)";
    const test::ZebraServer zebra(
        {.unimarc_files = {test::shared_data("marc/qa-catalogue_unimarc_short.bnr.1993.mrc")}});
    write_input({"975-19-0787-X", "0-395-67346-1"});
    const auto result = lookup({"--target", "z3950:" + zebra.host_port() + "/" + test::ZebraServer::unimarc_database,
                                "--syntax", "unimarc", "--marc", "out.iso"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(read("out.iso"), unimarc[0] + "\r\n" + unimarc[1] + "\r\n");
}

const service::DemoData &demo()
{
    return service::demo_data();
}

// What one row of a chained run ends with: its verdict, the lx of the report, and its record
// (empty for a miss).
struct ChainRow {
    std::string verdict;
    std::string lx;
    std::string record;
};

struct ChainCase {
    const char *name;
    bool target_first;
    std::size_t service_lookups; // the rows the service is asked for
};

class CliChain : public CliTarget, public testing::WithParamInterface<ChainCase> {};

// All rows in the first source, the misses in the next: the service's hits come from catalogue 1
// (lx 1), the rest from the target (no lx, the target named in --details), and a book both hold
// comes from whichever is first.
TEST_P(CliChain, AsksTheMissesOfTheFirstSourceInTheNext)
{
    const ChainCase &c = GetParam();
    const std::string targets_copy = book("copy", demo().in_first[0], "The target's copy");
    const std::string none0 = book("none0", demo().in_none[0], "Only in the target");
    const std::string none1 = book("none1", demo().in_none[1], "Also only in the target");
    const test::ZebraServer zebra({.marc21_records = {targets_copy + none0 + none1}});
    const std::string target = "z3950:" + zebra.host_port() + "/Default";
    test::CountingService service;
    const std::string first = *service.catalogue(1).find(demo().in_first[0]);

    write_input(
        {demo().in_first[0], demo().in_none[0], demo().in_none[1], demo().in_none[2], demo().only_in_second[0]});
    const std::string chain = c.target_first ? target + ",1" : "1," + target;
    const auto result = lookup({"--service", service.url(), "--chain", chain, "--marc", "out.iso", "--report",
                                "report.txt", "--details", "details.tsv"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(service.lookups(), c.service_lookups);

    // The misses' verdicts were written last by the second source.
    const std::string last_lx = c.target_first ? "1" : "";
    const std::vector<ChainRow> expected = {
        c.target_first ? ChainRow{kHit, "", targets_copy} : ChainRow{kHit, "1", first},
        {kHit, "", none0},
        {kHit, "", none1},
        {kMiss, last_lx, ""},
        {kMiss, last_lx, ""},
    };
    const auto report = test::table_of(read("report.txt"));
    const auto details = test::table_of(read("details.tsv"));
    ASSERT_EQ(report.size(), expected.size());
    ASSERT_EQ(details.size(), expected.size() + 1);
    std::string records;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_EQ(report[i][2], expected[i].verdict);
        EXPECT_EQ(report[i][3], expected[i].lx);
        EXPECT_EQ(details[i + 1][9], expected[i].lx.empty() ? target : "");
        if (!expected[i].record.empty())
            records += expected[i].record + "\r\n";
    }
    EXPECT_EQ(read("out.iso"), records);
}

INSTANTIATE_TEST_SUITE_P(Orders, CliChain,
                         testing::Values(ChainCase{"ServiceThenTarget", false, 5},
                                         ChainCase{"TargetThenService", true, 2}),
                         [](const auto &c) { return std::string(c.param.name); });

// A port that refuses connections, within a few seconds of its server's end.
int refusing_port()
{
    test::ZtestServer ztest;
    ztest.stop();
    for (int i = 0; i < 250 && test::accepts_connections(ztest.port()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ztest.port();
}

struct RefusedCase {
    const char *name;
    std::string protocol; // "z3950" or "sru"
    bool chain;           // after catalogue 1 of the service
    int exit_status;
};

class CliRefusedTarget : public CliTarget, public testing::WithParamInterface<RefusedCase> {};

// Every lookup in a target that refuses connections fails with the reason, the row keeps no
// verdict, and the exit status says so: 2 when no lookup reached any source, 3 when only the
// target's rows failed.
TEST_P(CliRefusedTarget, FailsEveryLookupWithTheReason)
{
    const RefusedCase &c = GetParam();
    const int port = refusing_port();
    const std::string target = c.protocol == "sru" ? "sru:http://127.0.0.1:" + std::to_string(port) + "/Default"
                                                   : "z3950:127.0.0.1:" + std::to_string(port) + "/Default";
    test::CountingService service;
    write_input({demo().in_first[0], demo().in_none[0]});
    const auto result = lookup({"--service", service.url(), c.chain ? "--chain" : "--target",
                                c.chain ? "1," + target : target, "--retries", "1", "--details", "details.tsv"});
    EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
    const auto details = test::table_of(read("details.tsv"));
    ASSERT_EQ(details.size(), 3u);
    // The service's hit stands; the target's rows have no verdict and say why.
    const std::size_t first_failed = c.chain ? 2 : 1;
    if (c.chain) {
        EXPECT_EQ(details[1][2], "命中");
        EXPECT_EQ(details[1][4], "");
    }
    for (std::size_t i = first_failed; i < details.size(); ++i) {
        SCOPED_TRACE(details[i][1]);
        EXPECT_EQ(details[i][2], "");
        EXPECT_TRUE(details[i][4].starts_with((c.chain ? target + "：" : std::string()) + "无法连接目标服务器（"))
            << details[i][4];
    }
    if (c.exit_status == 2) {
        EXPECT_NE(result.err.find("no lookup reached the target " + target), std::string::npos) << result.err;
    }
    EXPECT_NE(result.err.find(std::to_string(details.size() - first_failed) + " failed"), std::string::npos)
        << result.err;
}

INSTANTIATE_TEST_SUITE_P(Targets, CliRefusedTarget,
                         testing::Values(RefusedCase{"Z3950", "z3950", false, 2}, RefusedCase{"Sru", "sru", false, 2},
                                         RefusedCase{"ChainedZ3950", "z3950", true, 3}),
                         [](const auto &c) { return std::string(c.param.name); });

// A loopback port that takes connections (the kernel completes them) and never answers.
class SilentPort final {
public:
    SilentPort()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(socket_, 16) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("no loopback port to listen on");
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(socket_); }
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;

    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

// --timeout reaches the lookups: a target that never answers fails them with the time-out as
// their reason.
TEST_F(CliTarget, ALookupSlowerThanTheTimeoutFailsWithItAsTheReason)
{
    const SilentPort silent;
    const std::string host_port = "127.0.0.1:" + std::to_string(silent.port());
    for (const std::string &target : {"z3950:" + host_port + "/Default", "sru:http://" + host_port + "/Default"}) {
        SCOPED_TRACE(target);
        write_input({"9787532752140"});
        const auto result = lookup({"--target", target, "--timeout", "1", "--details", "details.tsv"});
        EXPECT_EQ(result.exit_status, 2) << result.err;
        const auto details = test::table_of(read("details.tsv"));
        ASSERT_EQ(details.size(), 2u);
        EXPECT_EQ(details[1][2], "");
        EXPECT_EQ(details[1][4], "目标服务器超时（1秒）");
    }
}

// Every file in `folder` (its name and bytes) but `except`.
std::vector<std::pair<std::string, std::string>> files_in(const std::filesystem::path &folder,
                                                          const std::string &except)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != except)
            files.emplace_back(entry.path().filename().string(), test::read_file_bytes(entry.path()));
    return files;
}

// The password of --target-password-file goes to the target and nowhere else: not to standard
// output or error, not into any file the run writes, the kept list included, whether the
// lookups succeed or fail.
TEST_F(CliTarget, ThePasswordFromItsFileIsNeverWrittenAnywhere)
{
    const std::string password = "Pw-7f3c9e1a-only-in-its-file";
    write_file("secret.txt", password + "\r\nsecond line\r\n");
    write_input({"9787532752140", "0306406152"});
    test::ZtestServer ztest;
    const std::vector<std::string> outputs = {"--target-user", "reader",      "--target-password-file",
                                              "secret.txt",    "--marc",      "out.iso",
                                              "--isbn",        "hits.txt",    "--misses",
                                              "misses.txt",    "--report",    "report.txt",
                                              "--details",     "details.tsv", "--marcxml",
                                              "out.xml",       "--mrk",       "out.mrk",
                                              "--store",       "kept.sqlite3"};
    const auto with = [&outputs](const std::string &target) {
        std::vector<std::string> options = {"--target", target, "--timeout", "5"};
        options.insert(options.end(), outputs.begin(), outputs.end());
        return options;
    };
    const test::ProcessResult answered = lookup(with("z3950:" + ztest.host_port() + "/Default"));
    EXPECT_EQ(answered.exit_status, 0) << answered.err;
    EXPECT_EQ(test::table_of(read("report.txt")).at(0).at(2), kHit);
    const test::ProcessResult refused = lookup(with("z3950:127.0.0.1:" + std::to_string(refusing_port()) + "/Default"));
    EXPECT_EQ(refused.exit_status, 2) << refused.err;

    for (const test::ProcessResult *run : {&answered, &refused}) {
        EXPECT_EQ(run->out.find(password), std::string::npos);
        EXPECT_EQ(run->err.find(password), std::string::npos);
    }
    const auto files = files_in(folder_.path(), "secret.txt");
    EXPECT_GE(files.size(), 9u);
    for (const auto &[name, bytes] : files)
        EXPECT_EQ(bytes.find(password), std::string::npos) << name;
}

// A kept target run is taken up again only by the same run: the same target, asked the same way
// (a finished one then asks nothing); another target or a chain starts the list over.
TEST_F(CliTarget, AKeptTargetRunIsResumedOnlyByTheSameSources)
{
    const test::ZebraServer zebra(zebra_records());
    const std::string marc21 = "z3950:" + zebra.host_port() + "/Default";
    const std::string sru = "sru:" + zebra.sru_url(test::ZebraServer::marc21_database); // the same records
    test::CountingService service;
    write_input({rows[0].line, rows[1].line});
    const struct {
        std::vector<std::string> again;
        std::string said;
    } cases[] = {
        {{"--target", marc21, "--timeout", "9"}, "resuming the kept list: 0 of 2 rows to look up"},
        {{"--target", sru}, "the kept list is of another run (target " + marc21 + "); it starts over"},
        {{"--chain", "1," + marc21}, "the kept list is of another run (target " + marc21 + "); it starts over"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        std::filesystem::remove(folder_ / "kept.sqlite3");
        const auto kept = lookup({"--target", marc21, "--store", "kept.sqlite3"});
        ASSERT_EQ(kept.exit_status, 0) << kept.err;
        std::vector<std::string> options = {"--service", service.url(), "--store", "kept.sqlite3"};
        options.insert(options.end(), c.again.begin(), c.again.end());
        const auto again = lookup(options);
        EXPECT_EQ(again.exit_status, 0) << again.err;
        EXPECT_NE(again.err.find(c.said), std::string::npos) << again.err;
    }
}

// A chained run killed in its second step and started again with the same kept list asks the
// service only for the rows that had no answer from it, and ends with the files of a run that was
// never interrupted: the target's rows, answered in the first step, keep their target.
TEST_F(CliTarget, AKilledChainedRunResumesInTheStepItReached)
{
    const test::ZebraServer zebra({.marc21_records = {book("copy", demo().in_first[0], "The target's copy") +
                                                      book("none0", demo().in_none[0], "Only in the target") +
                                                      book("none1", demo().in_none[1], "Also in the target")}});
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 6; ++i)
        lines.push_back(demo().in_first[i]);
    for (std::size_t i = 0; i < 4; ++i)
        lines.push_back(demo().in_none[i]);
    write_input(lines);
    // The target answers three rows; the service is asked for the other seven, five of them hits
    // that come first in the list.
    constexpr std::size_t kAsked = 7;
    constexpr std::size_t kAnswered = 3;
    const auto run = [&](const test::CountingService &service, const std::string &name, int timeout_seconds) {
        return lookup({"--service", service.url(), "--chain", "z3950:" + zebra.host_port() + "/Default,1", "--threads",
                       "4", "--store", "kept.sqlite3", "--marc", name + ".iso", "--report", name + "-report.txt",
                       "--details", name + "-details.txt"},
                      timeout_seconds);
    };
    {
        test::CountingService service;
        const auto clean = run(service, "clean", 120);
        ASSERT_EQ(clean.exit_status, 0) << clean.err;
        ASSERT_EQ(service.lookups(), kAsked) << clean.err << read("clean-details.txt");
    }
    std::filesystem::remove(folder_ / "kept.sqlite3");
    {
        test::CountingService service(kAnswered);
        const auto killed = run(service, "killed", 4);
        EXPECT_EQ(killed.exit_status, -1) << killed.err;
        service.release();
    }
    test::CountingService service;
    const auto resumed = run(service, "resumed", 120);
    ASSERT_EQ(resumed.exit_status, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("resuming the kept list"), std::string::npos) << resumed.err;
    EXPECT_EQ(service.lookups(), kAsked - kAnswered);
    EXPECT_EQ(read("resumed.iso"), read("clean.iso"));
    EXPECT_EQ(read("resumed-report.txt"), read("clean-report.txt"));
    EXPECT_EQ(read("resumed-details.txt"), read("clean-details.txt"));
    EXPECT_NE(read("clean-details.txt").find("\tz3950:" + zebra.host_port() + "/Default\t"), std::string::npos);
}

} // namespace
} // namespace lorvane
