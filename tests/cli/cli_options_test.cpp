// The command line of lorvane-cli and the texts it writes to standard error.
#include <gtest/gtest.h>

#include "cli/cli_options.h"
#include "cli/progress_text.h"

namespace lorvane::cli {
namespace {

const std::string kDefault = "http://127.0.0.1:8080";

TEST(CliOptions, ReadsEveryOptionInBothForms)
{
    const CommandLine line = parse_command_line({"lookup", "in.txt", "--service", "https://cat.example:8443/x",
                                                 "--catalogue=3", "--threads", "8", "--marc=m.iso", "--isbn", "i.txt",
                                                 "--misses", "miss.txt", "--report=r.txt", "--all-catalogues"},
                                                kDefault);
    ASSERT_EQ(line.error, "");
    const LookupOptions &o = line.lookup;
    EXPECT_EQ(o.isbn_file, "in.txt");
    EXPECT_EQ(o.service_url, "https://cat.example:8443/x");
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
    EXPECT_EQ(parse_command_line({"lookup", "in.txt"}, kDefault).lookup.retries, 0);
    EXPECT_EQ(parse_command_line({"lookup", "in.txt", "--retries", "10"}, kDefault).lookup.retries, 10);
    for (const char *bad : {"-1", "11", "x", ""})
        EXPECT_EQ(parse_command_line({"lookup", "in.txt", "--retries", bad}, kDefault).error,
                  "--retries needs a whole number from 0 to 10")
            << bad;
    EXPECT_EQ(parse_command_line({"lookup", "in.txt", "--details="}, kDefault).error, "--details needs a file name");
}

TEST(ProgressText, LiveLineShowsTheTimeLeft)
{
    EXPECT_EQ(
        live_text("pass 2/4 Calis库", PassCounts{120, 400, 70, 48, 2}, 12.0),
        "pass 2/4 Calis库  120/400 行 · 12 行/秒 · 剩余约 24 秒  hits 70  misses 48  failed 2"); // 280 / 12 = 23.3, up
}

struct CatalogueCase {
    std::string argument;
    std::optional<DatabaseKind> kind;
};

class CatalogueArgument : public testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueArgument, NamesOneOfTheFour)
{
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
    EXPECT_TRUE(parse_command_line({"--help"}, kDefault).help);
    EXPECT_TRUE(parse_command_line({"lookup", "in.txt", "--help"}, kDefault).help);
}

TEST(ProgressText, ShowsCountsRateAndTimeLeft)
{
    EXPECT_EQ(progress_text("pass 2/4 Calis库", PassCounts{120, 400, 70, 48, 2}, 12.0),
              "pass 2/4 Calis库  120/400  hits 70  misses 48  failed 2  12.0/s  ETA 0:23");
    EXPECT_EQ(progress_text("采访库", PassCounts{0, 5, 0, 0, 0}, 0.0),
              "采访库  0/5  hits 0  misses 0  failed 0  0.0/s  ETA --");
    EXPECT_EQ(summary_text(RunSummary{400, 310, 80, 10, 1200, 31.25}),
              "400 rows: 310 hits, 80 misses, 10 failed; 1200 lookups in 31.2 s (38.4/s)");
}

TEST(ProgressText, Durations)
{
    EXPECT_EQ(format_duration(7.4), "0:07");
    EXPECT_EQ(format_duration(754), "12:34");
    EXPECT_EQ(format_duration(3723), "1:02:03");
    EXPECT_EQ(format_duration(-1), "--");
}

} // namespace
} // namespace lorvane::cli
