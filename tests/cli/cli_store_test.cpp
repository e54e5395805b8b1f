// lorvane-cli --store: a run killed with SIGKILL and started again with the same kept list and
// input asks the service only for the rows that had no verdict, and ends with the same files as
// a run that was never interrupted, the catalogue that answered each row (lx) in --report and
// --details included.
#include <gtest/gtest.h>

#include <fstream>
#include <sqlite3.h>

#include "cli_process.h"
#include "counting_service.h"
#include "service/catalogue.h"
#include "service/demo_data.h"
#include "store/work_list_store.h"
#include "support/program_path.h"
#include "support/running_service.h"
#include "support/test_paths.h"
#include "worklist/row_types.h"

namespace lorvane {
namespace {

std::string input_lines()
{
    const service::DemoData &demo = service::demo_data();
    std::string text;
    for (std::size_t i = 0; i < 8; ++i) {
        text += demo.in_first[i] + "\r\n";
        text += demo.in_none[i] + "\r\n";
        text += demo.only_in_second[i] + "\r\n";
    }
    text += "12345\r\n"; // 长度不符: never sent
    return text;
}

std::size_t answered_rows(const std::filesystem::path &file)
{
    StoreOptions options;
    options.file = file;
    WorkListStore store(options);
    ResultList list;
    store.restore(list);
    std::size_t answered = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        answered += list.cell(i, column::kResult).empty() ? 0 : 1;
    return answered;
}

struct ResumeCase {
    const char *name;
    std::vector<std::string> mode;
};

class CliStoreResume : public testing::TestWithParam<ResumeCase> {
protected:
    // Writes <name>.iso, <name>-report.txt and <name>-details.txt.
    test::ProcessResult lookup(const std::string &url, const std::string &name, int timeout_seconds = 120)
    {
        std::vector<std::string> arguments = {"lookup",    "in.txt",
                                              "--service", url,
                                              "--threads", "4",
                                              "--store",   "kept.sqlite3",
                                              "--marc",    name + ".iso",
                                              "--report",  name + "-report.txt",
                                              "--details", name + "-details.txt"};
        arguments.insert(arguments.end(), GetParam().mode.begin(), GetParam().mode.end());
        return test::run_process(test::program_path(), arguments, folder_.path().string(), timeout_seconds);
    }
    std::string read(const std::string &name) const { return test::read_file_bytes(folder_ / name); }

    test::TemporaryFolder folder_;
};

TEST_P(CliStoreResume, AsksOnlyForTheRowsWithoutAVerdict)
{
    std::ofstream(folder_ / "in.txt", std::ios::binary) << input_lines();

    // The lookups an uninterrupted run asks for, and its records.
    std::size_t uninterrupted = 0;
    {
        test::CountingService service;
        const auto clean = lookup(service.url(), "clean");
        ASSERT_EQ(clean.exit_status, 0) << clean.err;
        uninterrupted = service.lookups();
    }
    std::filesystem::remove(folder_ / "kept.sqlite3");

    // Killed with SIGKILL (run_process's time limit) while held lookups are out; the twelve
    // answered ones were written long before.
    constexpr std::size_t kAnswered = 12;
    {
        test::CountingService service(kAnswered);
        const auto killed = lookup(service.url(), "killed", 3);
        EXPECT_EQ(killed.exit_status, -1) << killed.err;
        service.release();
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "killed.iso"));
    ASSERT_EQ(answered_rows(folder_ / "kept.sqlite3"), kAnswered);

    test::CountingService service;
    const auto resumed = lookup(service.url(), "resumed");
    ASSERT_EQ(resumed.exit_status, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("resuming the kept list"), std::string::npos) << resumed.err;
    EXPECT_EQ(service.lookups(), uninterrupted - kAnswered);
    EXPECT_EQ(read("resumed.iso"), read("clean.iso"));
    EXPECT_FALSE(read("clean.iso").empty());
    EXPECT_EQ(read("resumed-report.txt"), read("clean-report.txt"));
    EXPECT_EQ(read("resumed-details.txt"), read("clean-details.txt"));
    EXPECT_NE(read("clean-report.txt").find("\t1\r\n"), std::string::npos) << read("clean-report.txt");
}

INSTANTIATE_TEST_SUITE_P(Runs, CliStoreResume,
                         testing::Values(ResumeCase{"OneCatalogue", {}},
                                         ResumeCase{"FourCatalogues", {"--all-catalogues"}}),
                         [](const auto &run) { return std::string(run.param.name); });

TEST(CliStore, AnotherInputStartsTheKeptListOver)
{
    test::TemporaryFolder folder;
    const service::DemoData &demo = service::demo_data();
    const auto run = [&folder](const std::string &url, const std::string &lines) {
        std::ofstream(folder / "in.txt", std::ios::binary) << lines;
        return test::run_process(test::program_path(),
                                 {"lookup", "in.txt", "--service", url, "--store", "kept.sqlite3", "--marc", "out.iso"},
                                 folder.path().string());
    };
    test::CountingService service;
    ASSERT_EQ(run(service.url(), demo.in_first[0] + "\r\n" + demo.in_first[1] + "\r\n").exit_status, 0);
    const auto other = run(service.url(), demo.in_first[2] + "\r\n" + demo.in_first[1] + "\r\n");
    ASSERT_EQ(other.exit_status, 0) << other.err;
    EXPECT_NE(other.err.find("starts over"), std::string::npos) << other.err;
    EXPECT_EQ(service.lookups(), 4u);
    const service::Catalogue &first = service.catalogue(1);
    EXPECT_EQ(test::read_file_bytes(folder / "out.iso"),
              *first.find(demo.in_first[2]) + "\r\n" + *first.find(demo.in_first[1]) + "\r\n");
    EXPECT_EQ(answered_rows(folder / "kept.sqlite3"), 2u);
}

// A --store file that is not a kept list (the ISBN list itself, another program's database) is
// refused before anything is asked, said on stderr, and left byte for byte as it was: a second
// run with the same mistake finds the same file and does the same.
TEST(CliStore, AFileThatIsNotAKeptListIsRefusedAndLeftAsItIs)
{
    test::TemporaryFolder folder;
    const service::DemoData &demo = service::demo_data();
    const std::string lines = demo.in_first[0] + "\r\n" + demo.in_first[1] + "\r\n";
    std::ofstream(folder / "in.txt", std::ios::binary) << lines;
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "theirs.db").string().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('keep me');", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string theirs = test::read_file_bytes(folder / "theirs.db");
    test::CountingService service;
    for (const auto &[store, original] :
         {std::pair<std::string, std::string>{"in.txt", lines}, {"theirs.db", theirs}}) {
        SCOPED_TRACE(store);
        for (int run = 0; run < 2; ++run) {
            const auto refused = test::run_process(
                test::program_path(),
                {"lookup", "in.txt", "--service", service.url(), "--store", store, "--marc", "out.iso"},
                folder.path().string());
            EXPECT_EQ(refused.exit_status, 1) << refused.err;
            EXPECT_NE(refused.err.find("该文件不是保存列表的文件，未作改动"), std::string::npos) << refused.err;
            EXPECT_TRUE(test::read_file_bytes(folder / store) == original);
            EXPECT_FALSE(std::filesystem::exists(folder / (store + "-wal")));
            EXPECT_FALSE(std::filesystem::exists(folder / "out.iso"));
        }
    }
    EXPECT_EQ(service.lookups(), 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              2);
}

// lorvane-cli lookup in.txt --store kept.sqlite3 with `options`, in `folder`.
test::ProcessResult kept_lookup(const test::TemporaryFolder &folder, const std::string &url,
                                const std::vector<std::string> &options)
{
    std::vector<std::string> arguments = {"lookup", "in.txt", "--service", url, "--store", "kept.sqlite3"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return test::run_process(test::program_path(), arguments, folder.path().string());
}

TEST(CliStore, AFinishedFourCatalogueRunRunAgainAsksNothing)
{
    test::TemporaryFolder folder;
    std::ofstream(folder / "in.txt", std::ios::binary) << input_lines();
    const std::vector<std::string> run = {"--all-catalogues", "--threads", "8", "--marc", "out.iso"};
    std::string first_marc;
    {
        test::CountingService service;
        const auto first = kept_lookup(folder, service.url(), run);
        ASSERT_EQ(first.exit_status, 0) << first.err;
        first_marc = test::read_file_bytes(folder / "out.iso");
    }
    std::filesystem::remove(folder / "out.iso");
    test::CountingService service;
    const auto again = kept_lookup(folder, service.url(), run);
    ASSERT_EQ(again.exit_status, 0) << again.err;
    EXPECT_NE(again.err.find("resuming the kept list: 0 of 25 rows to look up"), std::string::npos) << again.err;
    EXPECT_EQ(service.lookups(), 0u);
    EXPECT_EQ(test::read_file_bytes(folder / "out.iso"), first_marc);
}

struct OtherRunCase {
    const char *name;
    std::vector<std::string> kept, now;
    std::size_t lookups; // of the second run, over the 25 rows of input_lines()
};

class CliStoreOtherRun : public testing::TestWithParam<OtherRunCase> {};

// A kept run of another kind or catalogue is said and the run starts over: its answers are not
// mixed with this run's.
TEST_P(CliStoreOtherRun, StartsOverAndSaysSo)
{
    const OtherRunCase &c = GetParam();
    test::TemporaryFolder folder;
    std::ofstream(folder / "in.txt", std::ios::binary) << input_lines();
    {
        test::CountingService service;
        const auto kept = kept_lookup(folder, service.url(), c.kept);
        ASSERT_EQ(kept.exit_status, 0) << kept.err;
    }
    test::CountingService service;
    const auto now = kept_lookup(folder, service.url(), c.now);
    ASSERT_EQ(now.exit_status, 0) << now.err;
    EXPECT_NE(now.err.find("starts over"), std::string::npos) << now.err;
    EXPECT_EQ(now.err.find("resuming"), std::string::npos) << now.err;
    EXPECT_EQ(service.lookups(), c.lookups);
}

INSTANTIATE_TEST_SUITE_P(Runs, CliStoreOtherRun,
                         testing::Values(
                             // 24 ISBNs are sent in one catalogue (长度不符 never); the four-catalogue run sends
                             // them to 采访库, its 16 misses to Calis库, then 8 misses to 国图库 and 历史库 each.
                             OtherRunCase{"OtherCatalogue", {"--catalogue", "1"}, {"--catalogue", "2"}, 24},
                             OtherRunCase{"FourAfterOne", {"--catalogue", "1"}, {"--all-catalogues"}, 24 + 16 + 8 + 8},
                             OtherRunCase{"OneAfterFour", {"--all-catalogues"}, {"--catalogue", "1"}, 24}),
                         [](const auto &run) { return std::string(run.param.name); });

} // namespace
} // namespace lorvane
