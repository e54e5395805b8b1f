#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "store/work_list_store.h"
#include "store_crash_rows.h"
#include "store_test_support.h"
#include "support/test_paths.h"

namespace lorvane {
namespace {

using Clock = std::chrono::steady_clock;

// A program killed with SIGKILL mid-run: the restored list holds every write made more than a
// second before the kill, and no row holds another row's record.
TEST(StoreCrash, KilledWriterLeavesEverythingOlderThanASecond)
{
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = LORVANE_STORE_CRASH_CHILD;
    const std::string file_argument = file.string();
    char *arguments[] = {const_cast<char *>(program.c_str()), const_cast<char *>(file_argument.c_str()), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    // When each write was known to be in the child's list, by row: the last round seen.
    std::map<std::size_t, std::pair<std::size_t, Clock::time_point>> last_write;
    FILE *lines = fdopen(out[0], "r");
    ASSERT_NE(lines, nullptr);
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
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::fclose(lines);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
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

} // namespace
} // namespace lorvane
