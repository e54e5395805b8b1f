#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "store/work_list_store.h"
#include "store_crash_rows.h"
#include "store_test_support.h"
#include "support/program_path.h"
#include "support/test_paths.h"

namespace lorvane {
namespace {

using Clock = std::chrono::steady_clock;

// The writing child, its standard output read line by line, killed without a chance to tidy up
// (SIGKILL; TerminateProcess on Windows).
class WritingChild final {
public:
    WritingChild(const std::string &program, const std::string &file_argument,
                 const std::vector<std::string> &mode = {})
    {
#ifdef _WIN32
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE read_end = nullptr;
        HANDLE write_end = nullptr;
        if (!CreatePipe(&read_end, &write_end, &inherit, 0))
            return;
        SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = INVALID_HANDLE_VALUE;
        startup.hStdOutput = write_end;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::string line = "\"" + program + "\" \"" + file_argument + "\"";
        for (const std::string &argument : mode)
            line += " " + argument;
        const bool started = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                            nullptr, nullptr, &startup, &process_) != 0;
        CloseHandle(write_end);
        if (!started) {
            CloseHandle(read_end);
            return;
        }
        lines_ = _fdopen(_open_osfhandle(reinterpret_cast<intptr_t>(read_end), _O_RDONLY), "r");
#else
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char *> arguments = {const_cast<char *>(program.c_str()),
                                         const_cast<char *>(file_argument.c_str())};
        for (const std::string &argument : mode)
            arguments.push_back(const_cast<char *>(argument.c_str()));
        arguments.push_back(nullptr);
        const bool started = posix_spawn(&child_, program.c_str(), &actions, nullptr, arguments.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (!started) {
            close(out[0]);
            return;
        }
        lines_ = fdopen(out[0], "r");
#endif
    }
    ~WritingChild()
    {
        if (lines_)
            std::fclose(lines_);
#ifdef _WIN32
        if (process_.hProcess) {
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
#endif
    }
    WritingChild(const WritingChild &) = delete;
    WritingChild &operator=(const WritingChild &) = delete;

    FILE *lines() const
    {
        return lines_;
    }

    // Kills the child and says whether it was still running to be killed.
    bool kill_while_running()
    {
#ifdef _WIN32
        if (!TerminateProcess(process_.hProcess, test::kKilledExitCode))
            return false;
#else
        if (kill(child_, SIGKILL) != 0)
            return false;
#endif
        return ended_killed();
    }

    // Waits for the child to end and says whether it was killed.
    bool ended_killed()
    {
#ifdef _WIN32
        WaitForSingleObject(process_.hProcess, INFINITE);
        DWORD status = 0;
        return GetExitCodeProcess(process_.hProcess, &status) && status == test::kKilledExitCode;
#else
        int status = 0;
        return waitpid(child_, &status, 0) == child_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
#endif
    }

private:
    FILE *lines_ = nullptr;
#ifdef _WIN32
    PROCESS_INFORMATION process_{};
#else
    pid_t child_ = 0;
#endif
};

// A program killed mid-run: the restored list holds every write made more than a
// second before the kill, and no row holds another row's record.
TEST(StoreCrash, KilledWriterLeavesEverythingOlderThanASecond)
{
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    WritingChild child(test::program_path(), file.string());
    FILE *lines = child.lines();
    ASSERT_NE(lines, nullptr);

    // When each write was known to be in the child's list, by row: the last round seen.
    std::map<std::size_t, std::pair<std::size_t, Clock::time_point>> last_write;
    std::optional<Clock::time_point> first;
    char line[64];
    while (std::fgets(line, sizeof line, lines)) {
        const auto now = Clock::now();
        const std::size_t write = std::stoul(line);
        last_write[write % test::kCrashRows] = {write / test::kCrashRows, now};
        if (!first)
            first = now;
        if (now - *first > std::chrono::milliseconds(2500))
            break;
    }
    const auto killed_at = Clock::now();
    ASSERT_TRUE(child.kill_while_running()) << "the child ended by itself";
    ASSERT_GT(last_write.size(), 100u) << "the child wrote too little to judge";

    ResultList list;
    WorkListStore store(test::options_for(file));
    ASSERT_TRUE(store.keeping());
    ASSERT_EQ(store.restore(list).rows, test::kCrashRows);
    std::size_t checked = 0;
    for (std::size_t row = 0; row < test::kCrashRows; ++row) {
        const Text record = list.cell(row, 5);
        EXPECT_EQ(list.cell(row, 1), "97875" + std::to_string(4000000 + row));
        const auto written = last_write.find(row);
        if (written != last_write.end() && killed_at - written->second.second > std::chrono::seconds(1)) {
            EXPECT_EQ(record, test::crash_record(row, written->second.first)) << "row " << row;
            ++checked;
        } else if (!record.empty()) {
            const Text own = "\x1F"
                             "arow " +
                             std::to_string(row) + " round ";
            EXPECT_EQ(record.rfind(own, 0), 0u) << "row " << row << " holds " << record;
        }
    }
    EXPECT_GT(checked, 0u);
}

std::uintmax_t bytes_on_disk(const std::filesystem::path &file)
{
    std::uintmax_t bytes = 0;
    std::error_code error;
    for (const char *suffix : {"", "-wal"}) {
        const auto size = std::filesystem::file_size(file.string() + suffix, error);
        bytes += error ? 0 : size;
    }
    return bytes;
}

// A line the child printed, without its end (CR LF on Windows, where its output is text).
std::string without_line_end(const char *line)
{
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Killed while a large import goes into the file, the program leaves either the list it had
// before the import or the whole import, never the first part of it.
TEST(StoreCrash, KilledDuringALargeImportLeavesTheListBeforeOrTheWholeImport)
{
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    WritingChild child(test::program_path(), file.string(), {"import"});
    FILE *lines = child.lines();
    ASSERT_NE(lines, nullptr);
    char line[64];
    ASSERT_TRUE(std::fgets(line, sizeof line, lines));
    ASSERT_EQ(without_line_end(line), "ready");
    ASSERT_TRUE(std::fgets(line, sizeof line, lines));
    ASSERT_EQ(without_line_end(line), "imported");
    // Killed once the writer has put a good part of the import's pages on disk.
    const std::uintmax_t before = bytes_on_disk(file);
    for (int i = 0; i < 20'000 && bytes_on_disk(file) < before + 2'000'000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(child.kill_while_running());

    ResultList list;
    WorkListStore store(test::options_for(file));
    ASSERT_TRUE(store.keeping());
    const std::size_t rows = store.restore(list).rows;
    ASSERT_TRUE(rows == test::kCrashRows || rows == test::kImportRows) << rows << " rows restored";
    const std::size_t last = rows - 1;
    EXPECT_EQ(list.cell(last, 0), std::to_string(rows));
    EXPECT_EQ(list.cell(last, 1), rows == test::kCrashRows ? "97875" + std::to_string(4000000 + last)
                                                           : "97871" + std::to_string(10000000 + last));
}

// What the store promises under load: a round takes every change heard before it starts, so the
// file is never more than the round being written and the one gathering behind it away from the
// list. Killed at any point of a round, the restored list holds, row by row, at least what the
// list held when the round before the last committed one was in the file; a busy child, whose
// list changes faster than the writer's rounds, is killed at chosen points of its rounds.
struct KillCase {
    const char *name;
    std::size_t round;
    const char *point;
};

class StoreKilledUnderLoad : public testing::TestWithParam<KillCase> {};

TEST_P(StoreKilledUnderLoad, LosesAtMostTheLastTwoRounds)
{
    const KillCase &c = GetParam();
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    WritingChild child(test::program_path(), file.string(), {"busy", std::to_string(c.round), c.point});
    FILE *lines = child.lines();
    ASSERT_NE(lines, nullptr);
    char line[96];
    ASSERT_TRUE(std::fgets(line, sizeof line, lines));
    ASSERT_EQ(without_line_end(line), "ready");
    // The writes in the list when each round was in the file (none before the first).
    std::vector<std::size_t> steps_at_commit = {0};
    while (std::fgets(line, sizeof line, lines)) {
        std::size_t round = 0;
        std::size_t steps = 0;
        ASSERT_EQ(std::sscanf(line, "commit %zu step %zu", &round, &steps), 2) << line;
        ASSERT_EQ(round, steps_at_commit.size());
        steps_at_commit.push_back(steps);
    }
    ASSERT_TRUE(child.ended_killed());
    const std::size_t committed = std::string(c.point) == "after" ? c.round : c.round - 1;
    ASSERT_EQ(steps_at_commit.size(), committed + 1);
    // Everything written before the round ahead of the last committed one was in the file.
    const std::size_t kept_steps = steps_at_commit[committed - 1];

    ResultList list;
    WorkListStore store(test::options_for(file));
    ASSERT_TRUE(store.keeping());
    ASSERT_EQ(store.restore(list).rows, test::kCrashRows);
    for (std::size_t row = 0; row < test::kCrashRows; ++row) {
        EXPECT_EQ(list.cell(row, 1), "97875" + std::to_string(4000000 + row));
        const Text record = list.cell(row, 5);
        const Text own = "\x1F"
                         "arow " +
                         std::to_string(row) + " round ";
        if (kept_steps <= row) {
            EXPECT_TRUE(record.empty() || record.rfind(own, 0) == 0) << "row " << row << " holds " << record;
            continue;
        }
        // The last write to this row among those kept, or a later one.
        const std::size_t least_round = (kept_steps - 1 - row) / test::kCrashRows;
        ASSERT_EQ(record.rfind(own, 0), 0u) << "row " << row << " holds " << record;
        EXPECT_GE(std::stoul(record.substr(own.size())), least_round) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Points, StoreKilledUnderLoad,
                         testing::Values(KillCase{"at_the_first_page_of_a_round", 3, "first"},
                                         KillCase{"at_the_page_that_commits_it", 4, "commit"},
                                         KillCase{"just_after_its_commit", 3, "after"}),
                         [](const testing::TestParamInfo<KillCase> &c) { return std::string(c.param.name); });

} // namespace
} // namespace lorvane
