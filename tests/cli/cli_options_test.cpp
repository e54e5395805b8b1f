// The command line of lorvane-cli and the texts it writes to standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "cli/cli_options.h"
#include "cli/progress_text.h"
#include "cli/run_observer.h"
#include "cli/run_plan.h"
#include "cli/target_password.h"
#include "support/test_paths.h"

namespace lorvane::cli {
namespace {

// The service URL that parse_command_line uses when no --service is given.
const std::string kDefault = "http://127.0.0.1:8080";

TEST(CliOptions, ReadsEveryOptionInBothForms)
{
    // Mixes both forms: "--option value" and "--option=value".
    const CommandLine line = parse_command_line({"lookup", "in.txt", "--service", "https://cat.example:8443/x",
                                                 "--catalogue=3", "--threads", "8", "--marc=m.iso", "--isbn", "i.txt",
                                                 "--misses", "miss.txt", "--report=r.txt", "--all-catalogues"},
                                                kDefault);
    ASSERT_EQ(line.error, "");
    const LookupOptions &o = line.lookup;
    EXPECT_EQ(o.isbn_file, "in.txt");
    EXPECT_EQ(o.service_url, "https://cat.example:8443/x");
    // --catalogue=3 names the third catalogue, NationalLibrary.
    EXPECT_EQ(o.catalogue, DatabaseKind::NationalLibrary);
    EXPECT_EQ(o.threads, 8);
    EXPECT_EQ(o.marc_file, "m.iso");
    EXPECT_EQ(o.isbn_out, "i.txt");
    EXPECT_EQ(o.misses_file, "miss.txt");
    EXPECT_EQ(o.report_file, "r.txt");
    EXPECT_TRUE(o.all_catalogues);
}

TEST(CliOptions, DefaultsAreTheDesktopClients)
{
    // With only a command and a file, it uses catalogue 1, 20 threads, one catalogue and no output
    // files.
    const CommandLine line = parse_command_line({"lookup", "in.txt"}, kDefault);
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.lookup.service_url, kDefault);
    EXPECT_EQ(line.lookup.catalogue, DatabaseKind::Acquisitions);
    EXPECT_EQ(line.lookup.threads, 20);
    EXPECT_FALSE(line.lookup.all_catalogues);
    EXPECT_FALSE(line.lookup.marc_file || line.lookup.isbn_out || line.lookup.misses_file || line.lookup.report_file);
}

TEST(CliOptions, ReadsTheCataloguersFilesAndTheRetries)
{
    const CommandLine line = parse_command_line(
        {"lookup", "in.txt", "--marcxml", "h.xml", "--mrk=h.mrk", "--details", "d.tsv", "--retries=3"}, kDefault);
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.lookup.marcxml_file, "h.xml");
    EXPECT_EQ(line.lookup.mrk_file, "h.mrk");
    EXPECT_EQ(line.lookup.details_file, "d.tsv");
    EXPECT_EQ(line.lookup.retries, 3);
    // Without --retries, failed lookups are not asked again. The check after this one shows 10 is
    // the highest value accepted.
    EXPECT_EQ(parse_command_line({"lookup", "in.txt"}, kDefault).lookup.retries, 0);
    EXPECT_EQ(parse_command_line({"lookup", "in.txt", "--retries", "10"}, kDefault).lookup.retries, 10);
    // Rejected: below 0, above 10, not a number, or empty. All give the same message.
    for (const char *bad : {"-1", "11", "x", ""})
        EXPECT_EQ(parse_command_line({"lookup", "in.txt", "--retries", bad}, kDefault).error,
                  "--retries needs a whole number from 0 to 10")
            << bad;
    // "--details=" with an empty value counts as a missing file name.
    EXPECT_EQ(parse_command_line({"lookup", "in.txt", "--details="}, kDefault).error, "--details needs a file name");
}

TEST(CliOptions, ReadsTheSpreadsheetOptionsOnlyForSpreadsheets)
{
    // The input's extension is matched without regard to case, so ORDERS.XLSX counts as a
    // spreadsheet.
    const CommandLine line = parse_command_line(
        {"lookup", "orders.XLSX", "--sheet", "订单", "--column=ISBN", "--xlsx", "back.xlsx", "--csv=rows.csv"},
        kDefault);
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.lookup.sheet, "订单");
    EXPECT_EQ(line.lookup.column, "ISBN");
    EXPECT_EQ(line.lookup.xlsx_file, "back.xlsx");
    EXPECT_EQ(line.lookup.csv_file, "rows.csv");
    // --column is accepted for a .tsv list.
    EXPECT_EQ(parse_command_line({"lookup", "list.tsv", "--column", "3"}, kDefault).error, "");
    // The --xlsx and --csv outputs are accepted with any input, even a plain text list.
    EXPECT_EQ(parse_command_line({"lookup", "in.txt", "--xlsx", "out.xlsx"}, kDefault).error, "");
    // --sheet is refused for a .csv input, since it applies to .xlsx only.
    EXPECT_EQ(parse_command_line({"lookup", "list.csv", "--sheet", "a"}, kDefault).error,
              "--sheet applies to an .xlsx input file only");
    // --column is refused for a .txt input.
    EXPECT_EQ(parse_command_line({"lookup", "in.txt", "--column", "1"}, kDefault).error,
              "--column applies to .xlsx, .csv and .tsv input files only");
    EXPECT_EQ(parse_command_line({"lookup", "a.xlsx", "--column="}, kDefault).error, "--column needs a value");
    EXPECT_EQ(parse_command_line({"lookup", "in.txt", "--csv="}, kDefault).error, "--csv needs a file name");
}

TEST(CliOptions, ReadsATargetAndTheOptionsOfItsLookups)
{
    const CommandLine line =
        parse_command_line({"lookup", "in.txt", "--target", "z3950:cat.example:2100/books", "--syntax", "unimarc",
                            "--target-encoding", "marc-8", "--connections", "8", "--timeout", "12", "--pause=250",
                            "--target-user", "reader", "--target-password-file", "pw.txt"},
                           kDefault);
    ASSERT_EQ(line.error, "");
    ASSERT_TRUE(line.lookup.target);
    const targets::Target &t = *line.lookup.target;
    EXPECT_EQ(t.protocol, targets::Protocol::Z3950);
    EXPECT_EQ(t.host, "cat.example");
    EXPECT_EQ(t.port, 2100);
    EXPECT_EQ(t.database, "books");
    EXPECT_EQ(t.syntax, targets::RecordSyntax::Unimarc);
    EXPECT_EQ(t.record_encoding, targets::RecordEncoding::Marc8);
    EXPECT_EQ(t.connections, 8);
    EXPECT_EQ(t.timeout_seconds, 12);
    EXPECT_EQ(t.pause, std::chrono::milliseconds(250));
    EXPECT_EQ(t.user, "reader");
    // Parsing keeps only the file name. read_target_password reads the password later.
    EXPECT_EQ(t.password, ""); // read from the file when the run starts
    EXPECT_EQ(line.lookup.target_options.password_file, "pw.txt");

    const CommandLine plain =
        parse_command_line({"lookup", "in.txt", "--target", "sru:http://cat.example/sru"}, kDefault);
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(plain.lookup.target->syntax, targets::RecordSyntax::Marcxml);
    EXPECT_EQ(plain.lookup.target->record_encoding, targets::RecordEncoding::Declared);
    EXPECT_EQ(plain.lookup.target->connections, 4);
    EXPECT_EQ(plain.lookup.target->timeout_seconds, 30);
    EXPECT_EQ(plain.lookup.target->pause, std::chrono::milliseconds(0));
}

TEST(CliOptions, ReadsAChainOfCataloguesAndTargetsInItsOrder)
{
    // A chain mixes catalogue numbers, catalogue names and targets, and keeps them in the order
    // written. --timeout and --syntax apply to the targets only.
    const CommandLine line = parse_command_line({"lookup", "in.txt", "--chain",
                                                 "1,sru:http://b.example:8080/sru,calis,z3950:a.example/Default",
                                                 "--timeout", "7", "--syntax", "unimarc"},
                                                kDefault);
    ASSERT_EQ(line.error, "");
    const std::vector<ChainSource> &chain = line.lookup.chain;
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0].catalogue, DatabaseKind::Acquisitions);
    EXPECT_EQ(chain[1].target->host, "b.example");
    // --syntax leaves the SRU target at MARCXML.
    EXPECT_EQ(chain[1].target->syntax, targets::RecordSyntax::Marcxml); // --syntax is Z39.50's
    EXPECT_EQ(chain[2].catalogue, DatabaseKind::Calis);
    // A Z39.50 address without a port gets 210.
    EXPECT_EQ(chain[3].target->port, 210);
    EXPECT_EQ(chain[3].target->syntax, targets::RecordSyntax::Unimarc);
    for (const std::size_t i : {1u, 3u})
        EXPECT_EQ(chain[i].target->timeout_seconds, 7);
}

// One refused command line: the test's name, the options added after "lookup in.txt", and the
// exact error expected.
struct TargetErrorCase {
    const char *name;
    std::vector<std::string> options; // after "lookup in.txt"
    std::string error;
};

class TargetOptionError : public testing::TestWithParam<TargetErrorCase> {};

TEST_P(TargetOptionError, SaysWhatIsWrong)
{
    std::vector<std::string> arguments = {"lookup", "in.txt"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    // The whole error text must match, not just be non-empty.
    EXPECT_EQ(parse_command_line(arguments, kDefault).error, GetParam().error);
}

// A valid Z39.50 target for the cases that need one.
const std::string kZ = "z3950:127.0.0.1:2100/Default";
const std::string kTogether = "--target cannot be used with --catalogue, --all-catalogues or --chain";
// The tail of the unknown-source message, appended to "unknown source '5" in the chain_unknown
// case.
const std::string kUnknown =
    "' in --chain (1, 2, 3, 4, a catalogue name, z3950:HOST:PORT/DATABASE or sru:http://HOST:PORT/PATH)";

// In chain_target_twice, the port left out defaults to 210. The two addresses then name the same
// target, and the error quotes the second one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetOptionError,
    testing::Values(
        TargetErrorCase{"not_an_address",
                        {"--target", "ftp://x"},
                        "--target needs z3950:HOST:PORT/DATABASE or sru:http://HOST:PORT/PATH, not 'ftp://x'"},
        TargetErrorCase{"sru_without_scheme",
                        {"--target", "sru:host/x"},
                        "--target needs z3950:HOST:PORT/DATABASE or "
                        "sru:http://HOST:PORT/PATH, not 'sru:host/x'"},
        TargetErrorCase{"with_catalogue", {"--catalogue", "2", "--target", kZ}, kTogether},
        TargetErrorCase{"with_all", {"--target", kZ, "--all-catalogues"}, kTogether},
        TargetErrorCase{"with_chain", {"--target", kZ, "--chain", "1,2"}, kTogether},
        TargetErrorCase{"chain_with_all",
                        {"--chain", "1,2", "--all-catalogues"},
                        "--chain cannot be used with --catalogue or --all-catalogues"},
        TargetErrorCase{
            "chain_empty_source", {"--chain", "1,,2"}, "--chain needs sources separated by commas, with none empty"},
        TargetErrorCase{"chain_unknown", {"--chain", "1,5"}, "unknown source '5" + kUnknown},
        TargetErrorCase{"chain_twice", {"--chain", "1,采访库"}, "--chain names '采访库' twice"},
        TargetErrorCase{"chain_target_twice",
                        {"--chain", "z3950:h/Default,z3950:h:210/Default"},
                        "--chain names 'z3950:h:210/Default' twice"},
        TargetErrorCase{"no_connections",
                        {"--target", kZ, "--connections", "0"},
                        "--connections needs a whole number from 1 to 50"},
        TargetErrorCase{"too_many_connections",
                        {"--target", kZ, "--connections", "51"},
                        "--connections needs a whole number from 1 to 50"},
        TargetErrorCase{"no_timeout",
                        {"--target", kZ, "--timeout", "0"},
                        "--timeout needs a whole number of seconds from 1 to 3600"},
        TargetErrorCase{"negative_pause",
                        {"--target", kZ, "--pause", "-1"},
                        "--pause needs a whole number of milliseconds from 0 to 60000"},
        TargetErrorCase{"syntax_marcxml", {"--target", kZ, "--syntax", "marcxml"}, "--syntax needs usmarc or unimarc"},
        TargetErrorCase{"syntax_over_sru",
                        {"--target", "sru:http://h/x", "--syntax", "unimarc"},
                        "--syntax applies to Z39.50 targets only (SRU sends MARCXML)"},
        TargetErrorCase{"unknown_encoding",
                        {"--target", kZ, "--target-encoding", "latin1"},
                        "--target-encoding needs auto, utf-8, marc-8 or gbk"},
        TargetErrorCase{"option_without_target", {"--timeout", "5"}, "--timeout needs --target or a target in --chain"},
        TargetErrorCase{"option_with_catalogues_only",
                        {"--chain", "1,2", "--target-user", "reader"},
                        "--target-user needs --target or a target in --chain"}),
    [](const testing::TestParamInfo<TargetErrorCase> &c) { return std::string(c.param.name); });

// A password in the arguments is readable by every user of the machine (ps, /proc): the option is
// refused, and the refusal does not repeat the password either.
TEST(CliOptions, APasswordOnTheCommandLineIsRefusedWithoutRepeatingIt)
{
    // Both forms and both orders are tried. The error must point to --target-password-file and
    // must not contain the given value.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"lookup", "in.txt", "--target", kZ, "--target-password", "hunter2"},
          std::vector<std::string>{"lookup", "in.txt", "--target-password=hunter2", "--target", kZ}}) {
        const CommandLine line = parse_command_line(arguments, kDefault);
        EXPECT_NE(line.error.find("--target-password-file FILE"), std::string::npos) << line.error;
        EXPECT_EQ(line.error.find("hunter2"), std::string::npos) << line.error;
    }
}

TEST(TargetPassword, IsTheFirstLineOfItsFileWithoutTheLineEnd)
{
    const test::TemporaryFolder folder;
    // The password is the first line with CR LF or LF removed. Inner and outer spaces are kept,
    // and an empty first line gives an empty password.
    const std::pair<std::string, std::string> cases[] = {
        {"s3cret\r\nsecond line\r\n", "s3cret"}, {"s3cret\n", "s3cret"}, {"s3cret", "s3cret"},
        {" spaced out \r\n", " spaced out "},    {"\r\n", ""},
    };
    for (const auto &[content, password] : cases) {
        std::ofstream(folder / "pw.txt", std::ios::binary | std::ios::trunc) << content;
        EXPECT_EQ(read_target_password(folder / "pw.txt"), password) << content;
    }
    // A file that does not exist gives nullopt rather than an empty password.
    EXPECT_EQ(read_target_password(folder / "none.txt"), std::nullopt);
}

// The live line names the source of the pass: the catalogue, or the target by its address, and
// in a chained run the step among the steps.
TEST(ProgressText, LiveLineNamesTheTargetOfThePass)
{
    const std::string target = "z3950:127.0.0.1:2100/Default";
    // Each case gives the options, the batch announced to the observer, and the label the first
    // frame must start with.
    const struct {
        std::vector<std::string> options;
        BatchInfo batch;
        std::string label;
    } cases[] = {
        {{"--target", target}, {BatchKind::QueryAll, DatabaseKind::Acquisitions, Text(target), 5, 0}, target},
        {{"--chain", "2," + target},
         {BatchKind::QuerySelected, DatabaseKind::Calis, Text(target), 5, 0},
         "pass 2/2 " + target},
        {{"--chain", "2," + target}, {BatchKind::QueryAll, DatabaseKind::Calis, Text(), 5, 0}, "pass 1/2 Calis库"},
        {{"--catalogue", "3"}, {BatchKind::QueryAll, DatabaseKind::NationalLibrary, Text(), 5, 0}, "国图库"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> arguments = {"lookup", "in.txt"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CommandLine line = parse_command_line(arguments, kDefault);
        ASSERT_EQ(line.error, "");
        // The plan is made from the parsed options, with an empty second argument.
        const RunPlan plan(line.lookup, "");
        std::FILE *out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        {
            // The block ends before the file is rewound, so the observer is destroyed first and
            // all it wrote is in the file.
            RunObserver observer(plan, out, true);
            observer.batch_started(c.batch);
            observer.finish();
        }
        std::rewind(out);
        char drawn[512] = {};
        // Reads at most 511 bytes, so the zeroed buffer always stays terminated for the failure
        // message.
        const std::size_t length = std::fread(drawn, 1, sizeof drawn - 1, out);
        std::fclose(out);
        // Compares "\r", the label and two spaces: label.size() + 3 characters.
        EXPECT_EQ(std::string(drawn, length).substr(0, c.label.size() + 3), "\r" + c.label + "  ") << drawn;
    }
}

TEST(ProgressText, LiveLineShowsTheTimeLeft)
{
    // The counts are given in the order done, total, hits, misses, failed. The rate is printed
    // without decimals.
    EXPECT_EQ(
        live_text("pass 2/4 Calis库", PassCounts{120, 400, 70, 48, 2}, 12.0),
        "pass 2/4 Calis库  120/400 行 · 12 行/秒 · 剩余约 24 秒  hits 70  misses 48  failed 2"); // 280 / 12 = 23.3, up
}

// An argument to --catalogue and the catalogue it names, or nullopt when it names none.
struct CatalogueCase {
    std::string argument;
    std::optional<DatabaseKind> kind;
};

class CatalogueArgument : public testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueArgument, NamesOneOfTheFour)
{
    // Accepts the numbers 1 to 4 and the catalogue names. Calis is matched in any case, and one
    // name is given as GBK bytes. 0, 5, 12, an empty string and a shortened name are refused.
    EXPECT_EQ(catalogue_from_argument(GetParam().argument), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueArgument,
    testing::Values(CatalogueCase{"1", DatabaseKind::Acquisitions}, CatalogueCase{"4", DatabaseKind::History},
                    CatalogueCase{"采访库", DatabaseKind::Acquisitions}, CatalogueCase{"calis", DatabaseKind::Calis},
                    CatalogueCase{"CALIS", DatabaseKind::Calis}, CatalogueCase{"Calis库", DatabaseKind::Calis},
                    CatalogueCase{"国图库", DatabaseKind::NationalLibrary},
                    CatalogueCase{"\xB9\xFA\xCD\xBC\xBF\xE2", DatabaseKind::NationalLibrary}, // GBK
                    CatalogueCase{"历史库", DatabaseKind::History}, CatalogueCase{"0", std::nullopt},
                    CatalogueCase{"5", std::nullopt}, CatalogueCase{"12", std::nullopt},
                    CatalogueCase{"", std::nullopt}, CatalogueCase{"国图", std::nullopt}));

struct BadCase {
    const char *name;
    std::vector<std::string> arguments;
};

class BadCommandLine : public testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, IsRefusedWithAReason)
{
    const CommandLine line = parse_command_line(GetParam().arguments, kDefault);
    // Every refusal must carry a reason and must not be taken as a request for help.
    EXPECT_FALSE(line.error.empty());
    EXPECT_FALSE(line.help);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    testing::Values(BadCase{"nothing", {}}, BadCase{"unknown_command", {"fetch", "in.txt"}},
                    BadCase{"no_file", {"lookup"}}, BadCase{"two_files", {"lookup", "a.txt", "b.txt"}},
                    BadCase{"unknown_option", {"lookup", "in.txt", "--fast"}},
                    BadCase{"value_missing", {"lookup", "in.txt", "--threads"}},
                    BadCase{"zero_threads", {"lookup", "in.txt", "--threads", "0"}},
                    BadCase{"too_many_threads", {"lookup", "in.txt", "--threads", "51"}},
                    BadCase{"threads_not_a_number", {"lookup", "in.txt", "--threads", "8x"}},
                    BadCase{"unknown_catalogue", {"lookup", "in.txt", "--catalogue", "5"}},
                    BadCase{"service_not_http", {"lookup", "in.txt", "--service", "ftp://host"}},
                    BadCase{"service_without_scheme", {"lookup", "in.txt", "--service", "127.0.0.1:8080"}},
                    BadCase{"empty_output_name", {"lookup", "in.txt", "--marc="}},
                    BadCase{"flag_with_value", {"lookup", "in.txt", "--all-catalogues=yes"}}),
    [](const testing::TestParamInfo<BadCase> &c) { return std::string(c.param.name); });

TEST(CliOptions, HelpWins)
{
    // --help sets help whether it stands alone or follows a full lookup command.
    EXPECT_TRUE(parse_command_line({"--help"}, kDefault).help);
    EXPECT_TRUE(parse_command_line({"lookup", "in.txt", "--help"}, kDefault).help);
}

TEST(ProgressText, ShowsCountsRateAndTimeLeft)
{
    // Here the time left is m:ss, and 280 rows at 12 per second, 23.3 s, is shown as 0:23. At a
    // rate of 0 there is no estimate, so it shows "ETA --".
    EXPECT_EQ(progress_text("pass 2/4 Calis库", PassCounts{120, 400, 70, 48, 2}, 12.0),
              "pass 2/4 Calis库  120/400  hits 70  misses 48  failed 2  12.0/s  ETA 0:23");
    EXPECT_EQ(progress_text("采访库", PassCounts{0, 5, 0, 0, 0}, 0.0),
              "采访库  0/5  hits 0  misses 0  failed 0  0.0/s  ETA --");
    // 1200 lookups in 31.25 s is 38.4 per second. The duration itself is printed with one decimal,
    // as 31.2.
    EXPECT_EQ(summary_text(RunSummary{400, 310, 80, 10, 1200, 31.25}),
              "400 rows: 310 hits, 80 misses, 10 failed; 1200 lookups in 31.2 s (38.4/s)");
}

TEST(ProgressText, Durations)
{
    // Seconds are shown as m:ss, or h:mm:ss from an hour up: 754 = 12 × 60 + 34 gives 12:34, and
    // 3723 = 3600 + 120 + 3 gives 1:02:03. A negative time gives "--".
    EXPECT_EQ(format_duration(7.4), "0:07");
    EXPECT_EQ(format_duration(754), "12:34");
    EXPECT_EQ(format_duration(3723), "1:02:03");
    EXPECT_EQ(format_duration(-1), "--");
}

} // namespace
} // namespace lorvane::cli
