#include <gtest/gtest.h>
#include <sqlite3.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>

#include "failing_reads_vfs.h"
#include "store/store_paths.h"
#include "store/store_schema.h"
#include "store/work_list_store.h"
#include "store_files.h"
#include "store_test_support.h"
#include "support/environment.h"
#include "support/test_paths.h"
#include "worklist/column_sort.h"
#include "worklist/columns.h"
#include "worklist/result_list.h"

namespace lorvane {
namespace {

using test::FailureLog;
using test::make_database;
using test::options_for;
using test::restore_from;
using test::rows_of;
using test::RowValue;
using test::write_file;

// GBK text followed by every byte a record or a careless file brings: a zero byte, 0xFF, the
// MARC separators and a lead byte with nothing after it.
Text awkward_cell(int row, int column)
{
    return "\xD6\xD0\xCE\xC4" + std::to_string(row) + "/" + std::to_string(column) +
           std::string("\x00\xFF\x1D\x1E\x1F\x81", 6);
}

ListFacts sample_facts()
{
    ListFacts facts;
    facts.catalogue = 3;
    facts.thread_limit = 7;
    facts.sort_column = 1;
    facts.sort_descending = true;
    facts.check_sort_descending = true;
    for (int c = 0; c < kColumnCount; ++c)
        facts.titles[static_cast<std::size_t>(c)] = Text(column_infos()[static_cast<std::size_t>(c)].title);
    facts.titles[1] += kArrowDown;
    return facts;
}

// Everything the list holds comes back byte for byte: cells with stray bytes in every column,
// marks, the order after a sort, deletions, edits and results, also from a second session
// that changed restored rows.
TEST(StoreRoundTrip, RestoresEveryByteMarkAndPlaceAcrossSessions)
{
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    std::vector<RowValue> expected;
    {
        ResultList list;
        WorkListStore store(options_for(file));
        store.attach(list);
        list.set_observer(&store.observer());
        Text lines;
        for (int i = 0; i < 40; ++i)
            lines += "97875" + std::to_string(1000000 + i) + "\xD6\xD0\r\n";
        ASSERT_EQ(list.append_imported_lines(lines), 40u);
        const std::vector<RowId> ids = list.row_ids();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            std::vector<Text> texts;
            std::vector<CellWrite> writes;
            for (int c = 2; c < kColumnCount; ++c)
                texts.push_back(awkward_cell(static_cast<int>(i), c));
            for (int c = 2; c < kColumnCount; ++c)
                writes.push_back({c, texts[static_cast<std::size_t>(c - 2)]});
            ASSERT_TRUE(list.set_cells_by_id(ids[i], writes));
        }
        ASSERT_TRUE(store.flush());

        list.set_checked(3, true);
        list.set_checked_range({10, 5}, true);
        list.set_cell(7, 1, awkward_cell(7, 1));
        list.set_cell(8, 0, std::string("\x00", 1));
        sort_rows_by_value(list, 1, KeyKind::Textual, false);
        list.remove_row(*list.id_at(0));
        list.remove_row(*list.id_at(5));
        list.append_row({{0, "41"}, {1, awkward_cell(41, 1)}, {5, awkward_cell(41, 5)}}, true);
        list.set_cell(2, 17, "");
        store.set_facts(sample_facts());
        ASSERT_TRUE(store.flush());
        list.set_observer(nullptr);
        expected = rows_of(list);
    }
    ASSERT_EQ(expected.size(), 39u);

    const auto before_restore = std::chrono::system_clock::now();
    {
        ResultList list;
        WorkListStore store(options_for(file));
        const RestoredList restored = store.restore(list);
        EXPECT_EQ(restored.rows, expected.size());
        EXPECT_EQ(rows_of(list), expected);
        ASSERT_TRUE(restored.facts.has_value());
        EXPECT_EQ(*restored.facts, sample_facts());
        ASSERT_TRUE(restored.saved_at.has_value());
        EXPECT_LE(*restored.saved_at, before_restore);
        EXPECT_GT(*restored.saved_at, before_restore - std::chrono::minutes(1));

        // A change between the restore and attach() counts too.
        list.set_observer(&store.observer());
        list.set_cell(2, 4, awkward_cell(102, 4));
        store.attach(list);
        list.set_cell(0, 5, awkward_cell(100, 5));
        list.remove_row(*list.id_at(1));
        list.invert_checks();
        list.append_imported_lines("9787500000999\r\n");
        sort_rows_by_check_mark(list, true);
        list.set_cell(list.size() - 1, 3, awkward_cell(101, 3));
        ASSERT_TRUE(store.flush());
        list.set_observer(nullptr);
        expected = rows_of(list);
    }
    ResultList list;
    EXPECT_EQ(restore_from(file, list).rows, expected.size());
    EXPECT_EQ(rows_of(list), expected);
}

// "Start a new list" and a store that was not restored both make the file hold the list as it
// is now, not the rows of the session before.
TEST(StoreRoundTrip, NewListReplacesTheKeptRows)
{
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    {
        ResultList list;
        list.append_imported_lines("A\r\nB\r\nC\r\n");
        WorkListStore store(options_for(file));
        store.attach(list); // not restored: the file starts over from what the list holds
        ASSERT_TRUE(store.flush());
    }
    {
        ResultList list;
        WorkListStore store(options_for(file));
        ASSERT_EQ(store.restore(list).rows, 3u);
        store.attach(list);
        list.set_observer(&store.observer());
        store.start_new_list();
        list.clear();
        list.append_imported_lines("X\r\nY\r\n");
        ASSERT_TRUE(store.flush());
        list.set_observer(nullptr);
    }
    ResultList list;
    ASSERT_EQ(restore_from(file, list).rows, 2u);
    EXPECT_EQ(list.cell(0, 0), "1");
    EXPECT_EQ(list.cell(0, 1), "X");
    EXPECT_EQ(list.cell(1, 1), "Y");
}

// An import's rows stand in the file in the order of their keys and need no place of their
// own (what makes a large import cheap to write); a sort gives every row its place, a sort back
// to the keys' order drops them again, and each state restores the list as it was.
TEST(StoreRoundTrip, PlacesOnlyWhileTheOrderIsNotTheKeys)
{
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    const auto places = [&] { return test::query_number(file, "SELECT count(*) FROM places"); };
    const auto marks = [&] { return test::query_number(file, "SELECT count(*) FROM marks"); };
    struct Step {
        const char *name;
        std::function<void(ResultList &)> change;
        std::int64_t places;
    };
    const std::vector<Step> steps = {
        {"import",
         [](ResultList &list) { list.append_imported_lines("9787500000035\r\n9787500000011\r\n9787500000028\r\n"); },
         0},
        {"sorted by ISBN", [](ResultList &list) { sort_rows_by_value(list, 1, KeyKind::Textual, false); }, 3},
        {"a row added after the sort",
         [](ResultList &list) {
             list.append_row({{0, "4"}, {1, "9787500000042"}}, true);
         },
         4},
        {"sorted back by number", [](ResultList &list) { sort_rows_by_value(list, 0, KeyKind::Number, true); }, 0},
        {"a row deleted", [](ResultList &list) { list.remove_row(*list.id_at(1)); }, 0},
    };
    std::vector<RowValue> expected;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        SCOPED_TRACE(steps[n].name);
        {
            ResultList list;
            WorkListStore store(options_for(file));
            store.restore(list);
            store.attach(list);
            list.set_observer(&store.observer());
            steps[n].change(list);
            list.set_checked(0, true);
            ASSERT_TRUE(store.flush());
            list.set_observer(nullptr);
            expected = rows_of(list);
        }
        EXPECT_EQ(places(), steps[n].places);
        EXPECT_EQ(marks(), static_cast<std::int64_t>(std::count_if(expected.begin(), expected.end(),
                                                                   [](const RowValue &row) { return row.checked; })));
        ResultList list;
        restore_from(file, list);
        EXPECT_EQ(rows_of(list), expected);
    }
}

// The catalogue that answered each row (its lx) is kept beside the row, also for a row noted
// before the writer has put it into the file; a file of the first version, written with that
// version's statements, is brought forward with its rows intact and keeps answers from then on.
TEST(StoreRoundTrip, AnsweringCatalogueKeptPerRowFromAFileOfTheFirstVersion)
{
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    make_database(file, std::string(test::kVersion1Schema) +
                            "INSERT INTO rows(key, c0, c1, c3) VALUES(10, '1', '9787500000011', 'hit'),"
                            " (11, '2', '9787500000028', NULL), (12, '3', '9787500000035', 'miss');"
                            "INSERT INTO places VALUES(10, 0, 1), (11, 1, 0), (12, 2, 0);"
                            "INSERT INTO facts VALUES('catalogue', '2');");
    const auto answered_by_position = [](const ResultList &list, const RestoredList &restored) {
        const std::vector<RowId> ids = list.row_ids();
        std::vector<int> lx(ids.size(), 0);
        for (const auto &[id, catalogue] : restored.answered_by)
            lx[static_cast<std::size_t>(std::find(ids.begin(), ids.end(), id) - ids.begin())] = catalogue;
        return lx;
    };
    {
        ResultList list;
        WorkListStore store(options_for(file));
        ASSERT_TRUE(store.keeping());
        const RestoredList restored = store.restore(list);
        ASSERT_EQ(restored.rows, 3u);
        EXPECT_EQ(list.cell(0, 3), "hit");
        EXPECT_TRUE(list.is_checked(0));
        EXPECT_EQ(list.cell(2, 1), "9787500000035");
        EXPECT_EQ(restored.facts->catalogue, 2);
        EXPECT_TRUE(restored.answered_by.empty());

        store.attach(list);
        list.set_observer(&store.observer());
        const std::vector<RowId> ids = list.row_ids();
        store.note_answered_by(ids[0], 1);
        store.note_answered_by(ids[1], 4);
        store.note_answered_by(ids[1], 0); // its answer was taken back (a failed lookup)
        store.note_answered_by(ids[2], 3);
        const RowId added = list.append_row({{0, "4"}, {1, "9787500000042"}});
        store.note_answered_by(added, 2); // heard before the writer has seen the row
        ASSERT_TRUE(store.flush());
        list.set_observer(nullptr);
    }
    EXPECT_EQ(test::query_number(file, "PRAGMA user_version"), kStoreSchemaVersion);
    ResultList list;
    WorkListStore store(options_for(file));
    const RestoredList restored = store.restore(list);
    ASSERT_EQ(restored.rows, 4u);
    EXPECT_EQ(answered_by_position(list, restored), (std::vector<int>{1, 0, 3, 2}));
    EXPECT_EQ(list.cell(1, 1), "9787500000028");
}

// The file of a store of ours whose schema page was overwritten: its mark is intact, its tables
// cannot be read.
void make_damaged_store(const std::filesystem::path &file)
{
    {
        ResultList list;
        WorkListStore store(options_for(file));
        store.attach(list);
        list.set_observer(&store.observer());
        list.append_row({{1, "9787500000011"}});
        ASSERT_TRUE(store.flush());
        list.set_observer(nullptr);
    } // closing folds the journal into the file
    std::string bytes = test::read_file_bytes(file);
    ASSERT_GT(bytes.size(), 4096u);
    std::fill(bytes.begin() + 100, bytes.begin() + 4096, '\xFF');
    write_file(file, bytes);
}

const std::string kMark = "PRAGMA application_id = " + std::to_string(kStoreApplicationId) + ";";

// Only a file that is ours is used, marked or moved aside. A file that is not (the ISBN list
// itself, another program's database, a file that cannot be told to be ours) is refused and left
// byte for byte as it was; a store of ours that is damaged is moved aside (never deleted) and a
// fresh one starts; a store from before the mark, told by its tables, is taken and marked; a
// file from a newer program is left as it is. An empty file or database holds nothing to lose.
TEST(StoreFailures, OnlyFilesOfOursAreUsedOrMovedAside)
{
    struct Case {
        const char *name;
        std::function<void(const std::filesystem::path &)> make;
        StoreFailure failure;
        bool moved;
        bool keeping;
        std::size_t restored = 0;
    };
    const Case cases[] = {
        {"the ISBN list", [](const auto &f) { write_file(f, "9787500000011\r\n9787500000028\r\n"); },
         StoreFailure::NotOurs, false, false},
        {"garbage", [](const auto &f) { write_file(f, std::string(5000, '\xFF') + std::string(3, '\0')); },
         StoreFailure::NotOurs, false, false},
        {"cut header", [](const auto &f) { write_file(f, std::string("SQLite format 3\0", 16) + "\x10\x00\x01\x01"); },
         StoreFailure::NotOurs, false, false},
        {"another program's database",
         [](const auto &f) { make_database(f, "CREATE TABLE t(x); INSERT INTO t VALUES('theirs');"); },
         StoreFailure::NotOurs, false, false},
        {"another program's mark on our tables",
         [](const auto &f) { make_database(f, std::string(test::kVersion1Schema) + "PRAGMA application_id = 7;"); },
         StoreFailure::NotOurs, false, false},
        {"unmarked, one table of our names",
         [](const auto &f) { make_database(f, "CREATE TABLE rows(x); PRAGMA user_version = 1;"); },
         StoreFailure::NotOurs, false, false},
        {"unmarked, our tables at version 0", [](const auto &f) { make_database(f, "CREATE TABLE places(a, b);"); },
         StoreFailure::NotOurs, false, false},
        {"marked, wrong tables",
         [](const auto &f) { make_database(f, kMark + "CREATE TABLE rows(x); PRAGMA user_version = 1;"); },
         StoreFailure::Damaged, true, true},
        {"marked, tables at version 0", [](const auto &f) { make_database(f, kMark + "CREATE TABLE places(a, b);"); },
         StoreFailure::Damaged, true, true},
        {"marked, schema page overwritten", [](const auto &f) { make_damaged_store(f); }, StoreFailure::Damaged, true,
         true},
        {"newer program",
         [](const auto &f) { make_database(f, kMark + "CREATE TABLE t(x); PRAGMA user_version = 99;"); },
         StoreFailure::CannotOpen, false, false},
        {"from before the mark",
         [](const auto &f) {
             make_database(f, std::string(test::kVersion1Schema) +
                                  "INSERT INTO rows(key, c0, c1) VALUES(5, '1', '9787500000028');"
                                  "INSERT INTO places VALUES(5, 0, 0);");
         },
         StoreFailure::None, false, true, 1},
        {"empty file", [](const auto &f) { write_file(f, ""); }, StoreFailure::None, false, true},
        {"empty database", [](const auto &f) { make_database(f, "CREATE TABLE x(a); DROP TABLE x;"); },
         StoreFailure::None, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryFolder folder;
        const auto file = folder / "worklist.sqlite3";
        c.make(file);
        const std::string original = test::read_file_bytes(file);
        FailureLog log;
        ResultList list;
        {
            WorkListStore store(options_for(file, &log));
            EXPECT_EQ(store.keeping(), c.keeping);
            EXPECT_EQ(store.failure(), c.failure);
            const auto moved = store.moved_aside();
            EXPECT_EQ(moved.has_value(), c.moved);
            if (moved) {
                EXPECT_TRUE(test::read_file_bytes(*moved) == original);
                EXPECT_EQ(moved->filename().string().rfind("worklist.sqlite3.damaged-", 0), 0u) << *moved;
            } else if (!c.keeping) {
                EXPECT_TRUE(test::read_file_bytes(file) == original);
            }
            EXPECT_EQ(store.restore(list).rows, c.restored);
            store.attach(list);
            list.set_observer(&store.observer());
            list.append_row({{1, "9787500000011"}}, true);
            EXPECT_EQ(store.flush(), c.keeping);
            list.set_observer(nullptr);
        }
        const auto heard = log.heard();
        EXPECT_EQ(heard.size(), c.failure == StoreFailure::None ? 0u : 1u);
        if (heard.size() == 1) {
            EXPECT_EQ(heard[0].first, c.failure);
            EXPECT_EQ(heard[0].second, store_failure_text(c.failure));
            EXPECT_FALSE(heard[0].second.empty());
        }
        EXPECT_EQ(list.size(), c.restored + 1);
        if (c.keeping) {
            EXPECT_EQ(test::query_number(file, "PRAGMA application_id"), kStoreApplicationId);
            ResultList again;
            EXPECT_EQ(restore_from(file, again).rows, c.restored + 1);
        } else {
            EXPECT_TRUE(test::read_file_bytes(file) == original);
            for (const char *suffix : {"-wal", "-shm", "-journal"})
                EXPECT_FALSE(std::filesystem::exists(file.string() + suffix)) << suffix;
        }
    }
}

// A read that fails (a bad sector) is not damage: it is said as "cannot open", the file stays
// where it is, as it is, and the next start that can read it restores the list.
TEST(StoreFailures, ReadErrorKeepsTheFile)
{
    test::failing_reads::register_once();
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    {
        ResultList list;
        WorkListStore store(options_for(file));
        store.attach(list);
        list.set_observer(&store.observer());
        for (int i = 0; i < 200; ++i)
            list.append_row({{0, std::to_string(i)}, {5, std::string(100, 'r')}});
        ASSERT_TRUE(store.flush());
        list.set_observer(nullptr);
    }
    const std::string original = test::read_file_bytes(file);
    ASSERT_GT(original.size(), 2 * static_cast<std::size_t>(test::failing_reads::kReadableBytes));

    FailureLog log;
    StoreOptions options = options_for(file, &log);
    options.vfs = test::failing_reads::kName;
    ResultList list;
    {
        WorkListStore store(options);
        EXPECT_EQ(store.restore(list).rows, 0u);
        EXPECT_FALSE(store.keeping());
        EXPECT_FALSE(store.moved_aside().has_value());
    }
    ASSERT_EQ(log.heard().size(), 1u);
    EXPECT_EQ(log.heard()[0].first, StoreFailure::CannotOpen);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(test::read_file_bytes(file) == original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              1);

    ResultList again;
    EXPECT_EQ(restore_from(file, again).rows, 200u);
}

// A second program instance on the same file finds it locked: it says so once, keeps its list
// in memory, and the first instance goes on writing.
TEST(StoreFailures, SecondInstanceFindsTheStoreLocked)
{
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    ResultList first_list;
    auto first = std::make_unique<WorkListStore>(options_for(file));
    first->attach(first_list);
    first_list.set_observer(&first->observer());
    first_list.append_row({{1, "first"}});
    ASSERT_TRUE(first->flush());

    FailureLog log;
    ResultList second_list;
    {
        WorkListStore second(options_for(file, &log));
        EXPECT_FALSE(second.keeping());
        EXPECT_FALSE(second.moved_aside().has_value());
        EXPECT_EQ(second.restore(second_list).rows, 0u);
        second.attach(second_list);
        second_list.set_observer(&second.observer());
        second_list.append_row({{1, "second"}});
        EXPECT_FALSE(second.flush());
        second_list.set_observer(nullptr);
    }
    ASSERT_EQ(log.heard().size(), 1u);
    EXPECT_EQ(log.heard()[0].first, StoreFailure::Locked);
    EXPECT_EQ(log.heard()[0].second, store_failure_text(StoreFailure::Locked));
    EXPECT_EQ(second_list.size(), 1u);

    first_list.append_row({{1, "first again"}});
    ASSERT_TRUE(first->flush());
    first_list.set_observer(nullptr);
    const std::vector<RowValue> expected = rows_of(first_list);
    first.reset();
    ResultList restored;
    EXPECT_EQ(restore_from(file, restored).rows, 2u);
    EXPECT_EQ(rows_of(restored), expected);
}

#ifndef _WIN32
// Opening in a folder the program may not write into: cannot open, said once, the list works
// in memory. Returns what went wrong, empty when all is as expected.
std::string open_in_read_only_folder(const std::filesystem::path &folder)
{
    FailureLog log;
    WorkListStore store(options_for(folder / "worklist.sqlite3", &log));
    ResultList list;
    store.attach(list);
    list.set_observer(&store.observer());
    list.append_row({{1, "kept in memory"}});
    const bool flushed = store.flush();
    list.set_observer(nullptr);
    const auto heard = log.heard();
    if (store.keeping() || flushed)
        return "the store claims to keep the list";
    if (heard.size() != 1 || heard[0].first != StoreFailure::CannotOpen ||
        heard[0].second != store_failure_text(StoreFailure::CannotOpen))
        return "expected one cannot-open report, heard " + std::to_string(heard.size());
    if (list.size() != 1 || list.cell(0, 1) != "kept in memory")
        return "the list lost its row";
    if (std::filesystem::exists(folder / "worklist.sqlite3"))
        return "a file appeared in the read-only folder";
    return {};
}
#endif

TEST(StoreFailures, ReadOnlyFolderKeepsTheListInMemory)
{
#ifdef _WIN32
    GTEST_SKIP() << "a folder is made read-only by its access list on Windows, which Wine does not enforce";
#else
    test::TemporaryFolder folder;
    const auto read_only = folder / "read-only";
    std::filesystem::create_directory(read_only);
    if (geteuid() != 0) {
        std::filesystem::permissions(read_only,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        const std::string problem = open_in_read_only_folder(read_only);
        std::filesystem::permissions(read_only, std::filesystem::perms::owner_all);
        EXPECT_EQ(problem, "");
        return;
    }
    // The superuser writes anywhere: the check runs in a child that has given that up.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                    std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_ends[0]);
        std::string problem;
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            problem = "cannot give up the superuser's rights";
        else
            problem = open_in_read_only_folder(read_only);
        const ssize_t written = write(pipe_ends[1], problem.data(), problem.size());
        _exit(written == static_cast<ssize_t>(problem.size()) ? 0 : 1);
    }
    close(pipe_ends[1]);
    std::string problem;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        problem.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(problem, "");
#endif
}

// A file that cannot grow (a size limit in pages stands for a full disk): reported once, no row
// in memory lost, later changes quiet; the file keeps its last whole commit.
TEST(StoreFailures, FullDiskIsReportedOnceAndLosesNothingInMemory)
{
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    FailureLog log;
    ResultList list;
    std::vector<RowValue> expected;
    {
        StoreOptions options = options_for(file, &log);
        options.max_page_count = 64;
        WorkListStore store(options);
        ASSERT_TRUE(store.keeping());
        store.attach(list);
        list.set_observer(&store.observer());
        Text lines;
        for (int i = 0; i < 1000; ++i)
            lines += "97875" + std::to_string(2000000 + i) + "\r\n";
        list.append_imported_lines(lines);
        const std::vector<RowId> ids = list.row_ids();
        for (std::size_t i = 0; i < ids.size(); ++i)
            list.set_cells_by_id(ids[i],
                                 {{3, "\xC3\xFC\xD6\xD0"}, {5, std::string(1000, 'r') + awkward_cell(int(i), 5)}});
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.keeping());
        list.set_checked(0, true);
        list.remove_row(ids[1]);
        list.set_cell(0, 5, "later");
        EXPECT_FALSE(store.flush());
        list.set_observer(nullptr);
        expected = rows_of(list);
    }
    ASSERT_EQ(log.heard().size(), 1u);
    EXPECT_EQ(log.heard()[0].first, StoreFailure::DiskFull);
    EXPECT_EQ(log.heard()[0].second, store_failure_text(StoreFailure::DiskFull));
    ASSERT_EQ(list.size(), 999u);
    EXPECT_EQ(rows_of(list), expected);
    EXPECT_EQ(list.cell(998, 5), std::string(1000, 'r') + awkward_cell(999, 5));

    FailureLog reopen_log;
    WorkListStore reopened(options_for(file, &reopen_log));
    ResultList restored;
    const std::size_t kept = reopened.restore(restored).rows;
    EXPECT_TRUE(reopen_log.heard().empty());
    EXPECT_LT(kept, 1000u);
    for (std::size_t i = 0; i < kept; ++i)
        EXPECT_EQ(restored.cell(i, 1), "97875" + std::to_string(2000000 + i));
}

TEST(StorePaths, DefaultFileFollowsXdgDataHomeAndIsPrivate)
{
    test::TemporaryFolder folder;
    const std::string data = (folder / "data").string();
#ifdef _WIN32
    // Windows keeps program data in the local application data folder.
    const test::ScopedEnvironment local_app_data("LOCALAPPDATA", data);
    EXPECT_EQ(default_store_path(), folder / "data" / "lorvane" / "worklist.sqlite3");
    test::set_environment("LOCALAPPDATA", "relative\\data");
    EXPECT_FALSE(default_store_path().has_value());
    test::set_environment("LOCALAPPDATA", std::nullopt);
    EXPECT_FALSE(default_store_path().has_value());
    test::set_environment("LOCALAPPDATA", data);
#else
    const test::ScopedEnvironment data_home("XDG_DATA_HOME", data);
    const test::ScopedEnvironment home("HOME", (folder / "home").string());
    EXPECT_EQ(default_store_path(), folder / "data" / "lorvane" / "worklist.sqlite3");
    test::set_environment("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(default_store_path(), folder / "home" / ".local" / "share" / "lorvane" / "worklist.sqlite3");
    test::set_environment("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(default_store_path(), folder / "home" / ".local" / "share" / "lorvane" / "worklist.sqlite3");
    test::set_environment("HOME", std::nullopt);
    EXPECT_FALSE(default_store_path().has_value());

    test::set_environment("XDG_DATA_HOME", data);
#endif
    const auto file = *default_store_path();
#ifndef _WIN32
    // Windows files have access lists, not modes: the folder and files are private there by
    // the profile's inherited list (which Wine does not enforce).
    const mode_t old_mask = umask(0);
#endif
    {
        WorkListStore store(options_for(file));
        ResultList list;
        store.attach(list);
        list.set_observer(&store.observer());
        list.append_row({{1, "x"}});
        EXPECT_TRUE(store.flush());
        list.set_observer(nullptr);
        const std::string journal = file.string() + "-wal";
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_TRUE(std::filesystem::is_regular_file(journal));
#ifndef _WIN32
        struct stat info {};
        ASSERT_EQ(stat(file.parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(stat(journal.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
    }
#ifndef _WIN32
    umask(old_mask);
#endif
}

TEST(StorePaths, RestoredStatusText)
{
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 13;
    when.tm_hour = 10;
    when.tm_min = 56;
    when.tm_isdst = -1;
    const auto saved_at = std::chrono::system_clock::from_time_t(std::mktime(&when));
    // 已恢复上次的列表：1234 条（12-13 10:56）
    EXPECT_EQ(status_restored(1234, saved_at),
              "\xD2\xD1\xBB\xD6\xB8\xB4\xC9\xCF\xB4\xCE\xB5\xC4\xC1\xD0\xB1\xED\xA3\xBA"
              "1234 \xCC\xF5\xA3\xA8"
              "12-13 10:56\xA3\xA9");
}

} // namespace
} // namespace lorvane
