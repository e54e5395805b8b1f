// lorvane-cli as a process against the catalogue service on loopback: the files it writes, its
// exit status, and what it says on standard error.
#include <gtest/gtest.h>

#include <fstream>

#include "cli_folder.h"
#include "service/catalogue.h"
#include "service/demo_data.h"
#include "support/program_path.h"
#include "support/running_service.h"
#include "support/test_paths.h"

namespace lorvane {
namespace {

// The verdict texts of the report's third column, kept as the raw bytes the report is compared
// with byte for byte.
const std::string kHit = "\xC3\xFC\xD6\xD0";                         // 命中
const std::string kMiss = "\xCE\xB4\xC3\xFC\xD6\xD0";                // 未命中
const std::string kWrongLength = "\xB3\xA4\xB6\xC8\xB2\xBB\xB7\xFB"; // 长度不符

const service::DemoData &demo()
{
    return service::demo_data();
}

// Fixture whose lookup always runs the lookup command on in.txt against the given service URL,
// with the test's options after --service.
class CliRun : public test::CliFolder {
protected:
    test::ProcessResult lookup(const std::string &service, std::vector<std::string> options)
    {
        std::vector<std::string> arguments = {"lookup", "in.txt", "--service", service};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return run(arguments);
    }
};

// Ends each line with CR LF, the last one included: {"a", "b"} gives "a\r\nb\r\n", and no lines
// give an empty string.
std::string lines_of(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

// A plain lookup asks catalogue 1 only, so the ISBN held only by catalogue 2 is a miss; "12345"
// and the empty line fail the length rule and still land among the misses.
TEST_F(CliRun, WritesTheHitsTheMissesAndTheReport)
{
    test::RunningService service;
    const service::Catalogue &first = service.service().catalogue(1);
    // Spaces around a held ISBN keep it a hit, and the spaces stay in hits.txt and in the report.
    const std::string spaced = "  " + demo().in_first[1] + " ";
    write_input({demo().in_first[0], demo().in_none[0], "12345", spaced, demo().only_in_second[0], ""});

    const auto result = lookup(service.base_url(), {"--marc", "out.iso", "--isbn", "hits.txt", "--misses", "misses.txt",
                                                    "--report", "report.txt"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    // Records come out in input order, each followed by CR LF.
    EXPECT_EQ(read("out.iso"), lines_of({*first.find(demo().in_first[0]), *first.find(demo().in_first[1])}));
    EXPECT_EQ(read("hits.txt"), lines_of({demo().in_first[0], spaced}));
    EXPECT_EQ(read("misses.txt"), lines_of({demo().in_none[0], "12345", demo().only_in_second[0], ""}));
    // Each row holds the number, the line as written, the verdict and the catalogue; lines that
    // fail the length rule are never sent, so their catalogue field is empty.
    EXPECT_EQ(read("report.txt"), lines_of({
                                      "1\t" + demo().in_first[0] + "\t" + kHit + "\t1",
                                      "2\t" + demo().in_none[0] + "\t" + kMiss + "\t1",
                                      "3\t12345\t" + kWrongLength + "\t",
                                      "4\t" + spaced + "\t" + kHit + "\t1",
                                      "5\t" + demo().only_in_second[0] + "\t" + kMiss + "\t1",
                                      "6\t\t" + kWrongLength + "\t",
                                  }));
}

// With --all-catalogues the last field is the catalogue that answered last: the one holding the
// hit, or 4 after a miss everywhere.
TEST_F(CliRun, AllCataloguesNamesTheCatalogueThatAnsweredLast)
{
    test::RunningService service;
    write_input({demo().only_in_third[0], demo().in_first[0], demo().only_in_fourth[0], demo().in_none[0],
                 demo().only_in_second[0], "1"});
    const auto result = lookup(service.base_url(), {"--all-catalogues", "--report", "report.txt", "--marc", "out.iso",
                                                    "--misses", "misses.txt"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(read("report.txt"), lines_of({
                                      "1\t" + demo().only_in_third[0] + "\t" + kHit + "\t3",
                                      "2\t" + demo().in_first[0] + "\t" + kHit + "\t1",
                                      "3\t" + demo().only_in_fourth[0] + "\t" + kHit + "\t4",
                                      "4\t" + demo().in_none[0] + "\t" + kMiss + "\t4",
                                      "5\t" + demo().only_in_second[0] + "\t" + kHit + "\t2",
                                      "6\t1\t" + kWrongLength + "\t",
                                  }));
    // The record as held by the catalogue that answered.
    auto record = [&](int lx, const std::string &isbn) { return *service.service().catalogue(lx).find(isbn); };
    EXPECT_EQ(read("out.iso"), lines_of({record(3, demo().only_in_third[0]), record(1, demo().in_first[0]),
                                         record(4, demo().only_in_fourth[0]), record(2, demo().only_in_second[0])}));
    EXPECT_EQ(read("misses.txt"), lines_of({demo().in_none[0], "1"}));
}

// A --catalogue argument and the catalogue number it must select.
struct CatalogueCase {
    std::string argument;
    int lx;
};

class CliCatalogue : public CliRun, public testing::WithParamInterface<CatalogueCase> {};

TEST_P(CliCatalogue, LooksUpInTheNamedCatalogue)
{
    test::RunningService service;
    // An ISBN for each catalogue, indexed by lx - 1, so the report's last field shows which
    // catalogue was searched.
    const std::vector<std::string> *only[] = {&demo().in_first, &demo().only_in_second, &demo().only_in_third,
                                              &demo().only_in_fourth};
    const std::string isbn = (*only[GetParam().lx - 1])[0];
    write_input({isbn});
    const auto result = lookup(service.base_url(), {"--catalogue", GetParam().argument, "--report", "r.txt"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(read("r.txt"), lines_of({"1\t" + isbn + "\t" + kHit + "\t" + std::to_string(GetParam().lx)}));
}

// A bare number and several names, each expected to select the catalogue beside it.
INSTANTIATE_TEST_SUITE_P(Names, CliCatalogue,
                         testing::Values(CatalogueCase{"2", 2}, CatalogueCase{"calis", 2}, CatalogueCase{"国图库", 3},
                                         CatalogueCase{"历史库", 4}, CatalogueCase{"采访库", 1}));

// Truncation faults with a fixed seed make some of the 20 lookups fail; those rows end in "\t"
// (empty verdict and catalogue), and the run exits 3.
TEST_F(CliRun, FailedLookupsStandWithAnEmptyVerdictAndExitThree)
{
    service::ServiceOptions options;
    options.faults = {{service::FaultKind::truncate, 0.5}};
    options.random_seed = 3;
    test::RunningService service(std::move(options));
    const std::vector<std::string> isbns = service::demo_isbns(20);
    write_input(isbns);
    const auto result = lookup(service.base_url(), {"--report", "report.txt", "--marc", "out.iso"});
    EXPECT_EQ(result.exit_status, 3) << result.err;
    const std::string report = read("report.txt");
    std::size_t failed = 0;
    std::size_t at = 0;
    // Walks the report row by row; each row must begin with its number and its own ISBN.
    for (std::size_t row = 1; row <= isbns.size(); ++row) {
        const std::size_t end = report.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = report.substr(at, end - at);
        at = end + 2;
        const std::string prefix = std::to_string(row) + "\t" + isbns[row - 1] + "\t";
        ASSERT_TRUE(line.starts_with(prefix)) << line;
        const std::string rest = line.substr(prefix.size());
        if (rest == "\t") {
            ++failed;
            continue;
        }
        const bool held = service.service().catalogue(1).find(isbns[row - 1]).has_value();
        // Rows that did not fail carry the verdict that catalogue 1's contents call for.
        EXPECT_EQ(rest, (held ? kHit : kMiss) + "\t1");
    }
    // Both bounds check that faults struck some lookups but not all.
    EXPECT_GT(failed, 0u);
    EXPECT_LT(failed, isbns.size());
    // Standard error repeats the same count, as in "7 failed".
    EXPECT_NE(result.err.find(std::to_string(failed) + " failed"), std::string::npos) << result.err;
}

// A loopback port on which nothing listens any more: one a service just gave up.
int closed_port()
{
    int port = 0;
    {
        test::RunningService gone;
        port = gone.port();
    }
    // The service's destructor has run by now, so nothing listens on the port.
    return port;
}

// Rows that needed the service keep an empty verdict and catalogue while "1" still gets its length
// verdict; status 2 means no lookup got through.
TEST_F(CliRun, NoServiceExitsTwo)
{
    write_input({demo().in_first[0], demo().in_first[1], "1"});
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(closed_port());
    const auto result = lookup(nowhere, {"--report", "report.txt"});
    EXPECT_EQ(result.exit_status, 2) << result.err;
    EXPECT_NE(result.err.find("no lookup reached the service"), std::string::npos) << result.err;
    EXPECT_EQ(read("report.txt"), lines_of({"1\t" + demo().in_first[0] + "\t\t", "2\t" + demo().in_first[1] + "\t\t",
                                            "3\t1\t" + kWrongLength + "\t"}));
}

// Lines that all fail the length rule send nothing, so the unreachable service goes unnoticed and
// the run exits 0.
TEST_F(CliRun, OnlyUnfitLinesNeedNoServiceAndExitZero)
{
    write_input({"1", "22"});
    const auto result = lookup("http://127.0.0.1:" + std::to_string(closed_port()), {});
    EXPECT_EQ(result.exit_status, 0) << result.err;
}

// name also becomes the test's name through the lambda of the instantiation.
struct InputCase {
    const char *name;
    std::string file_bytes; // "-": no file at all
    std::vector<std::string> options;
};

class CliBadInput : public CliRun, public testing::WithParamInterface<InputCase> {};

// Each of these inputs must end with status 1 and a message carrying the program's prefix.
TEST_P(CliBadInput, ExitsOneWithAMessage)
{
    test::RunningService service;
    if (GetParam().file_bytes != "-")
        write_file("in.txt", GetParam().file_bytes);
    const auto result = lookup(service.base_url(), GetParam().options);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("lorvane-cli: "), std::string::npos);
}

// zero_byte_first gives its length, 16 (one zero byte, 13 digits, CR LF), so the leading zero byte
// stays in the string; the other cases are an unknown --threads value and a report inside a folder
// that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadInput,
    testing::Values(InputCase{"missing_file", "-", {}}, InputCase{"empty_file", "", {}},
                    InputCase{"zero_byte_first",
                              std::string("\0"
                                          "9787500000006\r\n",
                                          16),
                              {}},
                    InputCase{"bad_option", "9787500000006\r\n", {"--threads", "99"}},
                    InputCase{"report_cannot_be_written", "9787500000006\r\n", {"--report", "no/such/folder/r.txt"}}),
    [](const testing::TestParamInfo<InputCase> &c) { return std::string(c.param.name); });

// Files with the oddities the import meets: each line is what the import makes of it, and
// the length rule decides what is sent.
struct OddFileCase {
    const char *name;
    // The input file's bytes, written as they are.
    std::string bytes;
    // The whole expected report.txt.
    std::string report;
};

class CliOddFile : public CliRun, public testing::WithParamInterface<OddFileCase> {};

// Whatever the import makes of the bytes, the run exits 0 and the report matches exactly.
TEST_P(CliOddFile, EveryImportedLineGetsItsVerdict)
{
    test::RunningService service;
    write_file("in.txt", GetParam().bytes);
    const auto result = lookup(service.base_url(), {"--report", "report.txt"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(read("report.txt"), GetParam().report);
}

const std::string kIsbn0 = service::demo_isbn(0); // held by every demo catalogue
const std::string kIsbn1 = service::demo_isbn(1);

INSTANTIATE_TEST_SUITE_P(
    Cases, CliOddFile,
    testing::Values(OddFileCase{"utf8_byte_order_mark_stays_on_the_first_line",
                                "\xEF\xBB\xBF" + kIsbn0 + "\r\n" + kIsbn1 + "\r\n",
                                lines_of({"1\t\xEF\xBB\xBF" + kIsbn0 + "\t" + kWrongLength + "\t",
                                          "2\t" + kIsbn1 + "\t" + kHit + "\t1"})},
                    OddFileCase{"line_feeds_only_make_one_line", kIsbn0 + "\n" + kIsbn1 + "\n",
                                lines_of({"1\t" + kIsbn0 + "\n" + kIsbn1 + "\n\t" + kWrongLength + "\t"})},
                    OddFileCase{"lone_carriage_return_does_not_cut", kIsbn0 + "\r" + kIsbn1,
                                lines_of({"1\t" + kIsbn0 + "\r" + kIsbn1 + "\t" + kWrongLength + "\t"})},
                    OddFileCase{"utf16_stops_at_the_first_zero_byte",
                                std::string("\xFF\xFE"
                                            "9\0"
                                            "7\0",
                                            6),
                                lines_of({"1\t\xFF\xFE"
                                          "9\t" +
                                          kWrongLength + "\t"})},
                    OddFileCase{"blank_lines_and_spaces", "\r\n  " + kIsbn0 + "  \r\n\r\n",
                                lines_of({"1\t\t" + kWrongLength + "\t", "2\t  " + kIsbn0 + "  \t" + kHit + "\t1",
                                          "3\t\t" + kWrongLength + "\t"})},
                    OddFileCase{"lone_lead_byte_at_the_end", kIsbn0 + "\r\n\xB0",
                                lines_of({"1\t" + kIsbn0 + "\t" + kHit + "\t1", "2\t\xB0\t" + kWrongLength + "\t"})}),
    [](const testing::TestParamInfo<OddFileCase> &c) { return std::string(c.param.name); });

// A folder at the path of out.iso makes that output fail: status 1, the folder left in place, and
// hits.txt still written.
TEST_F(CliRun, AnOutputThatCannotBeWrittenLeavesAnExistingFileAlone)
{
    test::RunningService service;
    write_input({demo().in_first[0]});
    std::filesystem::create_directory(folder_ / "out.iso"); // a folder where the file should go
    const auto result = lookup(service.base_url(), {"--marc", "out.iso", "--isbn", "hits.txt"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "out.iso"));
    EXPECT_EQ(read("hits.txt"), lines_of({demo().in_first[0]})); // the other outputs are still written
}

// --help needs no service; no arguments at all is a usage error with status 1.
TEST_F(CliRun, HelpGoesToStandardOutput)
{
    const auto result = run({"--help"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(result.out.starts_with("Usage: lorvane-cli lookup ISBNS.txt")) << result.out;
    EXPECT_NE(result.out.find("--all-catalogues"), std::string::npos);
    EXPECT_EQ(run({}).exit_status, 1);
}

TEST_F(CliRun, WithoutATerminalWritesOneSummaryLine)
{
    test::RunningService service;
    write_input({demo().in_first[0], demo().in_none[0], "1"});
    auto result = lookup(service.base_url(), {"--all-catalogues"});
#ifdef _WIN32
    // Windows' text-mode standard error ends lines with CR LF; no other CR may come.
    for (std::size_t at; (at = result.err.find("\r\n")) != std::string::npos;)
        result.err.erase(at, 1);
#endif
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err.find('\r'), std::string::npos);
    // The expected text takes its tail after " in " from the output itself, so only the part
    // before it is compared exactly; the tail must end in "/s)\n".
    EXPECT_EQ(result.err, "lorvane-cli: 3 rows: 1 hits, 2 misses, 0 failed; " + std::to_string(3 + 2 + 2 + 2) +
                              " lookups in " + result.err.substr(result.err.find(" in ") + 4));
    EXPECT_TRUE(result.err.ends_with("/s)\n")) << result.err;
}

// Records loaded from real ISO 2709 files come back byte for byte.
TEST_F(CliRun, RealIsoRecordsPassThroughUnchanged)
{
    // Catalogues 1 and 2 are loaded from the shared MARC files.
    service::ServiceOptions options;
    options.catalogue_files = {{1, test::shared_data("marc/qa-catalogue_unimarc_short.bnr.1993.mrc")},
                               {2, test::shared_data("marc/marc4j_chinese_mangled_multibyte.mrc")}};
    test::RunningService service(std::move(options));
    // Up to 9 ISBNs from catalogue 1 (at least 3 required), then one from catalogue 2 as the last
    // line.
    std::vector<std::string> isbns = service.service().catalogue(1).sample_isbns(9);
    ASSERT_GE(isbns.size(), 3u);
    const std::vector<std::string> second = service.service().catalogue(2).sample_isbns(1);
    ASSERT_EQ(second.size(), 1u);
    isbns.push_back(second[0]);
    write_input(isbns);
    const auto result = lookup(service.base_url(), {"--all-catalogues", "--marc", "out.iso", "--report", "r.txt"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    std::vector<std::string> records;
    // All but the last record come from catalogue 1 and the last from catalogue 2, so the report's
    // final row names catalogue 2.
    for (std::size_t i = 0; i + 1 < isbns.size(); ++i)
        records.push_back(*service.service().catalogue(1).find(isbns[i]));
    records.push_back(*service.service().catalogue(2).find(second[0]));
    EXPECT_EQ(read("out.iso"), lines_of(records));
    EXPECT_TRUE(read("r.txt").ends_with("\t2\r\n"));
}

} // namespace
} // namespace lorvane
