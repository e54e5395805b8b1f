// lorvane-cli's files for the cataloguer (--marcxml, --mrk, --details), its --retries of failed
// lookups counted at the service, and the time-left line it draws on a terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <httplib.h>
#include <map>
#include <mutex>
#ifndef _WIN32
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "cli_folder.h"
#include "marc/record_files.h"
#include "service/catalogue.h"
#include "service/demo_data.h"
#include "service/iso2709.h"
#include "support/asked_lookups.h"
#include "support/program_path.h"
#include "support/running_service.h"
#include "support/test_paths.h"
#include "text/encoding.h"

namespace lorvane {
namespace {

// Shorthand for the service's shared demo data, so the ISBN groups the tests pick (in_first,
// only_in_third, in_none and so on) are the ones the running service really holds or lacks.
const service::DemoData &demo()
{
    return service::demo_data();
}

// The first value of subfield `code` of field `tag`, read with the service's own reader, in UTF-8.
std::string field_value(std::string_view record, std::string_view tag, char code)
{
    // Fields are walked in record order, and the function returns at the first field with a
    // matching tag, so a repeated tag is never looked past. A missing field or subfield gives an
    // empty string. The GBK bytes are turned into UTF-8 so the value can be compared with the
    // UTF-8 details and MARCXML files.
    for (const service::iso2709::FieldView &field : service::iso2709::read_fields(record))
        if (field.tag == tag) {
            const auto values = service::iso2709::subfield_values(field.data, code);
            return values.empty() ? std::string() : gbk_to_utf8(values.front());
        }
    return {};
}

// Requests of /marc_t.asp by ISBN.
class RequestCount {
public:
    // Counts are keyed by the request's "id" parameter. The lock is there because httplib serves
    // requests on a pool of threads, so this callback can run for several lookups at once.
    void add(const httplib::Request &request)
    {
        std::lock_guard lock(mutex_);
        ++counts_[request.get_param_value("id")];
    }
    // Returns a copy made under the lock, so the caller can iterate it while requests may still be
    // arriving.
    std::map<std::string, int> counts() const
    {
        std::lock_guard lock(mutex_);
        return counts_;
    }

private:
    // Mutable so that the const counts() can still lock it.
    mutable std::mutex mutex_;
    std::map<std::string, int> counts_;
};

class CliDetails : public test::CliFolder {
protected:
    // The program runs in the test folder, so in.txt and every relative output name given in
    // `options` resolve there, and read() finds them.
    test::ProcessResult lookup(const std::string &service, std::vector<std::string> options)
    {
        std::vector<std::string> arguments = {"lookup", "in.txt", "--service", service};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return run(arguments);
    }
};

TEST_F(CliDetails, WritesTheHitRecordsAsMarcxmlAndMnemonicTextAndADetailsLinePerRow)
{
    // Default options: no faults, so every lookup gets an answer.
    test::RunningService service;
    const service::Catalogue &first = service.service().catalogue(1);
    const std::string hit1 = demo().in_first[0];
    const std::string hit2 = demo().in_first[1];
    // The last digit of an ISBN-13 spoilt: the service does not know it either.
    std::string spoilt = demo().in_first[2];
    // A '0' becomes '1' and any other digit becomes '0', so the check digit always changes. An
    // ISBN-13 has exactly one valid check digit, so the result fails its check.
    spoilt.back() = spoilt.back() == '0' ? '1' : '0';
    // The rows in order: 1 a hit, 2 a miss, 3 too short to be an ISBN, 4 a bad check digit, 5 the
    // row expected as 长度不符 below, 6 another hit.
    write_input({hit1, demo().in_none[0], "12345", spoilt, "978-7-5000-0000-6", hit2});

    // All four outputs come from one run, so each file must list the same rows in the same order.
    const auto result = lookup(service.base_url(), {"--marcxml", "hits.xml", "--mrk", "hits.mrk", "--details",
                                                    "details.tsv", "--report", "report.txt"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    // The expected MARCXML and mnemonic files are built from the service's own bytes for the two
    // hits, in input order. Rows that missed or were refused add nothing to them.
    const Bytes record1 = *first.find(hit1);
    const Bytes record2 = *first.find(hit2);
    const std::vector<std::string_view> records = {record1, record2};
    EXPECT_EQ(read("hits.xml"), marc::marcxml_collection(records));
    EXPECT_EQ(read("hits.mrk"), marc::mnemonic_file(records));
    // This check does not go through marcxml_collection: the 200$a value must appear as UTF-8 text
    // inside a subfield element.
    EXPECT_NE(read("hits.xml").find("<subfield code=\"a\">" + field_value(record1, "200", 'a') + "</subfield>"),
              std::string::npos);

    // Title column is 200$a " / " 200$f, publisher/date is 210$c ", " 210$d, and price is 010$d.
    // The header has eleven columns, and every row ends with CR LF.
    const auto title = [](const Bytes &r) { return field_value(r, "200", 'a') + " / " + field_value(r, "200", 'f'); };
    const auto publication = [](const Bytes &r) {
        return field_value(r, "210", 'c') + ", " + field_value(r, "210", 'd');
    };
    // Rows 3 and 5 have an empty lx column and the others have 1. Row 3 carries 不是ISBN in the ISBN
    // note column. Row 4 is still asked and misses, with its note 校验位错误.
    EXPECT_EQ(read("details.tsv"),
              "number\tISBN\tverdict\tlx\tfailure\tISBN note\ttitle\tpublisher/date\tprice\tsource\trecords\r\n"
              "1\t" +
                  hit1 + "\t命中\t1\t\t\t" + title(record1) + "\t" + publication(record1) + "\t" +
                  field_value(record1, "010", 'd') +
                  "\t\t\r\n"
                  "2\t" +
                  demo().in_none[0] +
                  "\t未命中\t1\t\t\t\t\t\t\t\r\n"
                  "3\t12345\t长度不符\t\t\t不是ISBN\t\t\t\t\t\r\n"
                  "4\t" +
                  spoilt +
                  "\t未命中\t1\t\t校验位错误\t\t\t\t\t\r\n"
                  "5\t978-7-5000-0000-6\t长度不符\t\t\t\t\t\t\t\t\r\n" // a valid ISBN, sent as ever
                  "6\t" +
                  hit2 + "\t命中\t1\t\t\t" + title(record2) + "\t" + publication(record2) + "\t" +
                  field_value(record2, "010", 'd') + "\t\t\r\n");
    // The report keeps its form: GBK, four fields, no header.
    EXPECT_EQ(read("report.txt").substr(0, 2 + hit1.size() + 7), "1\t" + hit1 + "\t\xC3\xFC\xD6\xD0\t1");
}

// The details are UTF-8: title, publisher and price come from the record itself, so characters
// the list's GBK cannot hold ('Ã', '¼' of these mis-encoded records) are there as written.
TEST_F(CliDetails, TextsOfTheDetailsComeFromTheRecordNotFromTheGbkList)
{
    // The sample file is looked up under the shared data folder, and the test skips when it is
    // absent rather than failing.
    const std::filesystem::path unimarc = test::shared_data("marc/qa-catalogue_unimarc_short.bnr.1993.mrc");
    if (!std::filesystem::exists(unimarc))
        GTEST_SKIP() << "shared MARC samples not found (set LORVANE_SHARED_DATA to the folder that holds marc/)";
    service::ServiceOptions options;
    // Catalogue 1 is loaded from that file in place of the demo data.
    options.catalogue_files = {{1, unimarc}};
    test::RunningService service(std::move(options));
    write_input({"975-19-0787-X"});
    const auto result = lookup(service.base_url(), {"--details", "details.tsv"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    // Title, publisher/date and price are compared byte for byte with the record's text in UTF-8,
    // so any pass through GBK would change them. The source and records columns are empty.
    EXPECT_EQ(read("details.tsv"),
              "number\tISBN\tverdict\tlx\tfailure\tISBN note\ttitle\tpublisher/date\tprice\tsource\trecords\r\n"
              "1\t975-19-0787-X\t命中\t1\t\t\t"
              "3 numarali m\xC3\x83\xC2\xBChimme defteri (966-968) - (1558-1560) : "
              "T\xC3\x83\xC2\xAEpk\xC3\x83\xC2\xAE"
              "bas\xC3\x83\xC2\xAEm\t[s. n.], 1993\t[50000] lei\t\t\r\n");
}

TEST_F(CliDetails, NamesTheFailureOfEachLookupThatStillFailed)
{
    service::ServiceOptions options;
    // An error-fault rate of 1.0 makes every request fail, and no --retries is given.
    options.faults = {{service::FaultKind::error, 1.0}};
    test::RunningService service(std::move(options));
    write_input({demo().in_first[0]});
    const auto result = lookup(service.base_url(), {"--details", "details.tsv"});
    // Exit status 3 means at least one row ended without an answer.
    EXPECT_EQ(result.exit_status, 3) << result.err;
    const std::string details = read("details.tsv");
    // Searching after "\r\n" anchors the match at a line start. The failed row has empty verdict
    // and lx columns, and its failure column starts with the HTTP status 500.
    EXPECT_NE(details.find("\r\n1\t" + demo().in_first[0] + "\t\t\t500 "), std::string::npos) << details;
}

// One parameter set: the share of requests the service fails, and the --retries value passed.
struct RetryCase {
    double error_rate;
    int retries;
};

// Inherits lookup() from CliDetails and takes a RetryCase as its parameter.
class CliRetries : public CliDetails, public testing::WithParamInterface<RetryCase> {};

// Every row is asked once; only a row whose lookup failed is asked again, up to --retries more
// times, and it stops being asked once it is answered.
TEST_P(CliRetries, AskAgainOnlyTheFailedLookups)
{
    const RetryCase &c = GetParam();
    RequestCount requests;
    service::ServiceOptions options;
    if (c.error_rate > 0)
        options.faults = {{service::FaultKind::error, c.error_rate}};
    // A fixed seed makes the service draw the same faults for the same order of requests.
    options.random_seed = 9;
    options.request_arrived = [&requests](const httplib::Request &request) { requests.add(request); };
    test::RunningService service(std::move(options));
    // Sixteen demo ISBNs, one request each at the least.
    const std::vector<std::string> isbns = service::demo_isbns(16);
    write_input(isbns);

    const auto result =
        lookup(service.base_url(), {"--retries", std::to_string(c.retries), "--details", "details.tsv"});
    const std::map<std::string, int> asked = requests.counts();
    // Equal sizes, together with at() below, mean every ISBN was asked and no other id was.
    ASSERT_EQ(asked.size(), isbns.size());
    const std::string details = read("details.tsv");
    int still_failed = 0;
    for (std::size_t i = 0; i < isbns.size(); ++i) {
        SCOPED_TRACE(isbns[i]);
        // A row counts as still failed when its line has empty verdict and lx columns followed by
        // a 500 failure, as in the test above.
        const bool failed =
            details.find("\r\n" + std::to_string(i + 1) + "\t" + isbns[i] + "\t\t\t500 ") != std::string::npos;
        const int times = asked.at(isbns[i]);
        if (failed) {
            ++still_failed;
            // A row that never got an answer was asked the first time plus every retry, e.g. 1 + 3
            // = 4 times at rate 0.4.
            EXPECT_EQ(times, 1 + c.retries);
        } else {
            // An answered row stops being asked, so it was asked from once up to all 1 + retries
            // times.
            EXPECT_GE(times, 1);
            EXPECT_LE(times, 1 + c.retries);
        }
        // Without faults nothing is retried, whatever --retries says.
        if (c.error_rate == 0) {
            EXPECT_EQ(times, 1);
        }
        // With every request failing, no row can be answered. With retries 0, each row is asked
        // once and fails.
        if (c.error_rate == 1) {
            EXPECT_TRUE(failed);
        }
    }
    EXPECT_EQ(result.exit_status, still_failed > 0 ? 3 : 0) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Rates, CliRetries,
                         testing::Values(RetryCase{0, 2}, RetryCase{0.4, 3}, RetryCase{1, 2}, RetryCase{1, 0}),
                         [](const testing::TestParamInfo<RetryCase> &c) {
                             // The case's name is the rate in percent and the retries, e.g.
                             // errors40_retries3.
                             return "errors" + std::to_string(static_cast<int>(c.param.error_rate * 100)) + "_retries" +
                                    std::to_string(c.param.retries);
                         });

TEST_F(CliDetails, RetriesOfAFourCatalogueRunGoOnToTheLaterCatalogues)
{
    // A third of the requests fail: a book held only by 国图库 or 历史库 whose lookup failed in
    // an earlier catalogue must, once retried there, go on to the later ones to be found.
    service::ServiceOptions options;
    // Error faults at 0.3 of requests, with no other fault kind.
    options.faults = {{service::FaultKind::error, 0.3}};
    // One thread keeps the order of requests fixed, so seed 4 hits the same requests every run.
    options.random_seed = 4; // with one lookup at a time, the same failures in every run
    RequestCount requests;
    options.request_arrived = [&requests](const httplib::Request &request) { requests.add(request); };
    test::RunningService service(std::move(options));
    // Three books only in catalogue 3 and one only in catalogue 4. Each must pass through every
    // earlier catalogue first.
    const std::vector<std::string> isbns = {demo().only_in_third[0], demo().only_in_third[1], demo().only_in_third[2],
                                            demo().only_in_fourth[0]};
    write_input(isbns);
    // --retries 4 gives a failed lookup up to five tries in each catalogue before the row gives up
    // there.
    const auto result =
        lookup(service.base_url(), {"--all-catalogues", "--threads", "1", "--retries", "4", "--report", "report.txt"});
    // Exit 0 means every row ended with an answer despite the faults.
    ASSERT_EQ(result.exit_status, 0) << result.err;
    // Without failures: 3 lookups of each book of 国图库, 4 of the one of 历史库.
    int lookups = 0;
    for (const auto &[isbn, times] : requests.counts())
        lookups += times;
    // Without faults the total is exactly 3 × 3 + 4 = 13. A larger total shows that at least one
    // lookup was asked again.
    EXPECT_GT(lookups, 3 * 3 + 4) << "no lookup failed: nothing was retried";
    const std::string report = read("report.txt");
    for (std::size_t i = 0; i < isbns.size(); ++i) {
        // lx is the catalogue that found the book: 3 for the first three rows and 4 for the last.
        const std::string lx = i < 3 ? "3" : "4";
        EXPECT_NE(report.find(std::to_string(i + 1) + "\t" + isbns[i] + "\t\xC3\xFC\xD6\xD0\t" + lx + "\r\n"),
                  std::string::npos)
            << report;
    }
}

// Under resets, 5xx pages and cut replies, a row whose lookup fails in a step of the run is asked
// again there --retries times; if it still fails it has no verdict and says which catalogue and
// what failed, the summary counts it apart and the exit status is 3. No book ends as a miss.
TEST_F(CliDetails, AFourCatalogueRowThatStillFailsEndsWithoutAVerdictAndExitsThree)
{
    // Counts requests per catalogue and ISBN, read back through times(catalogue, isbn).
    test::AskedLookups asked;
    service::ServiceOptions options;
    // Three fault kinds at 0.15 each, so a request may meet any of them.
    options.faults = {
        {service::FaultKind::reset, 0.15}, {service::FaultKind::error, 0.15}, {service::FaultKind::truncate, 0.15}};
    // Seed 23 is required by the check below to leave at least one row failed for good.
    options.random_seed = 23;
    options.request_arrived = [&asked](const httplib::Request &request) { asked.add(request); };
    test::RunningService service(std::move(options));
    std::vector<std::string> isbns;
    // Five rounds of one ISBN from each group, so row i (from 0) belongs to group i % 5: first,
    // second only, third only, fourth only, none.
    for (std::size_t i = 0; i < 5; ++i)
        for (const auto *group :
             {&demo().in_first, &demo().only_in_second, &demo().only_in_third, &demo().only_in_fourth, &demo().in_none})
            isbns.push_back((*group)[i]);
    write_input(isbns);
    constexpr int kRetries = 1;
    const auto result = lookup(service.base_url(), {"--all-catalogues", "--threads", "8", "--retries",
                                                    std::to_string(kRetries), "--details", "details.tsv"});

    // Indexed by catalogue number, and index 0 is never used.
    const std::string captions[] = {"", "采访库", "Calis库", "国图库", "历史库"};
    const std::string details = read("details.tsv");
    // Starts after the header line.
    std::size_t at = details.find("\r\n") + 2;
    std::size_t without_verdict = 0;
    for (std::size_t i = 0; i < isbns.size(); ++i) {
        const std::string &isbn = isbns[i];
        SCOPED_TRACE("row " + std::to_string(i + 1) + " " + isbn);
        const std::size_t end = details.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << details;
        const std::vector<std::string> fields = test::tab_fields(details.substr(at, end - at));
        at = end + 2;
        ASSERT_GE(fields.size(), 5u);
        ASSERT_EQ(fields[1], isbn);
        const std::string &verdict = fields[2], &lx = fields[3], &failure = fields[4];
        // The loop counts down, so `home` ends as the lowest-numbered catalogue that holds the
        // ISBN, or 0 if none does.
        int home = 0;
        for (int c = 4; c >= 1; --c)
            if (service.service().catalogue(c).find(isbn))
                home = c;
        if (verdict.empty()) {
            ++without_verdict;
            int failed_in = 0;
            for (int c = 1; c <= 4; ++c)
                if (failure.starts_with(captions[c] + "：") && failure.size() > captions[c].size() + 3)
                    failed_in = c;
            ASSERT_NE(failed_in, 0) << "the reason names no catalogue: " << failure;
            // Lookups stop at the first catalogue that finds the book, so a failure can only come
            // at or before `home`.
            EXPECT_TRUE(home == 0 || failed_in <= home);
            // At the failing catalogue the row was asked once plus kRetries times. After that it
            // was never sent on to any later catalogue.
            EXPECT_EQ(asked.times(failed_in, isbn), 1 + kRetries);
            for (int later = failed_in + 1; later <= 4; ++later)
                EXPECT_EQ(asked.times(later, isbn), 0);
        } else if (home != 0) {
            EXPECT_EQ(verdict, "命中");
            EXPECT_EQ(lx, std::to_string(home));
        } else {
            // A book held nowhere is a miss only after each of the four catalogues was asked at
            // least once.
            EXPECT_EQ(verdict, "未命中");
            for (int c = 1; c <= 4; ++c)
                EXPECT_GE(asked.times(c, isbn), 1);
        }
    }
    // If the seed leaves no row failed, the checks above test nothing, so the test stops here.
    ASSERT_GT(without_verdict, 0u) << "no lookup failed for good: choose another seed";
    // The summary on standard error counts the rows without a verdict apart, as ", N failed".
    EXPECT_NE(result.err.find(", " + std::to_string(without_verdict) + " failed"), std::string::npos) << result.err;
    EXPECT_EQ(result.exit_status, 3) << result.err;
}

#ifndef _WIN32
// Runs the program with standard error on a terminal (a pseudo-terminal) and returns what it
// drew there.
std::string run_on_terminal(const std::vector<std::string> &arguments, const std::string &folder)
{
    int terminal = -1;
    // forkpty gives the parent the master end of a new pseudo-terminal. The child runs with that
    // terminal as its standard input, output and error.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        // The child leaves with _exit(127) if it cannot enter the folder or exec the program,
        // skipping the test process's exit handlers.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
        // The argument vector is built from program_path() followed by the arguments, and points
        // into `all`, which stays alive until execv replaces the process.
        std::vector<std::string> all = {test::program_path()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        for (std::string &argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string drawn;
    char chunk[4096];
    for (;;) {
        // Reads everything the program drew until the terminal closes. Anything below one byte
        // ends the loop.
        const ssize_t got = ::read(terminal, chunk, sizeof chunk);
        if (got <= 0)
            break; // EIO once the program has ended
        drawn.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(terminal);
    // Reaps the child. Its exit status is not checked, since only the drawn text matters.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return drawn;
}
#endif

TEST_F(CliDetails, OnATerminalTheLiveLineShowsRowsRateAndTimeLeft)
{
#ifdef _WIN32
    GTEST_SKIP() << "a console to draw on needs a real Windows console";
#else
    service::ServiceOptions options;
    // 30 ms per reply makes the run last long enough for several redraws with a rate and a time
    // left.
    options.latency_ms = 30;
    test::RunningService service(std::move(options));
    // 120 rows, looked up in catalogue 1 only.
    write_input(service::demo_isbns(120));
    const std::string drawn = run_on_terminal({"lookup", "in.txt", "--service", service.base_url(), "--threads", "4"},
                                              folder_.path().string());
    // The first frame, drawn before any row is done, starts with "\r" to redraw in place. It shows
    // 0/120 and 0.0 rows per second, and says the time left is unknown.
    EXPECT_NE(drawn.find("\r采访库  0/120 行 · 0.0 行/秒 · 剩余时间未知  hits 0  misses 0  failed 0"),
              std::string::npos)
        << drawn;
    // Once a rate is known, later frames show an estimate of the time left.
    EXPECT_NE(drawn.find("行/秒 · 剩余约 "), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("120/120 行 · "), std::string::npos) << drawn;
    // The last frame marks the pass as done. The 120 demo ISBNs must end as 72 hits and 48 misses,
    // with nothing failed.
    EXPECT_NE(drawn.find(" · 已完成  hits 72  misses 48  failed 0"), std::string::npos) << drawn;
#endif
}

} // namespace
} // namespace lorvane
