/*
 * Stresses WorkListStore from several threads at once. The test's thread changes a ResultList
 * whose observer is the store, by sorting, checking, deleting and appending rows, while other
 * threads write cells by row id. The store is then flushed, and a fresh list restored from the
 * same file must hold the same rows, in the same order, as the live list. Each test's store goes
 * out of scope before the restore opens the file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "store/work_list_store.h"
#include "store_test_support.h"
#include "support/test_paths.h"
#include "worklist/column_sort.h"
#include "worklist/result_list.h"

namespace lorvane {
namespace {

using test::options_for;
using test::restore_from;
using test::rows_of;
using test::RowValue;

const Text kHit = "\xC3\xFC\xD6\xD0"; // 命中

// Gives each (row, round) pair a different text, so a later round's write differs from an earlier
// one and a lost or out-of-order write shows as a mismatch.
Text record_for(std::size_t row, int round)
{
    return "\x1F"
           "a" +
           std::to_string(row) + "\x1E\xD6\xD0#" + std::to_string(round) + "\x1D";
}

// Lookups write results by id from many threads while the user sorts, checks, deletes and adds
// rows; the writer thread keeps up, and what is restored is exactly the list at the end.
TEST(StoreThreads, LookupsFromManyThreadsAreKeptWhileTheListChanges)
{
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    constexpr std::size_t kRows = 1500;
    constexpr int kLookups = 8;
    constexpr int kRounds = 3;
    std::vector<RowValue> expected;
    {
        ResultList list;
        StoreOptions options = options_for(file);
        options.max_delay = std::chrono::milliseconds(100);
        options.idle_gap = std::chrono::milliseconds(5);
        WorkListStore store(options);
        store.attach(list);
        list.set_observer(&store.observer());
        Text lines;
        for (std::size_t i = 0; i < kRows; ++i)
            lines += "97875" + std::to_string(3000000 + i) + "\r\n";
        list.append_imported_lines(lines);
        // The ids are taken once, before the threads start, and rows removed later keep their ids
        // in this vector, so some lookups write to ids no longer in the list.
        const std::vector<RowId> ids = list.row_ids();

        std::vector<std::thread> lookups;
        for (int t = 0; t < kLookups; ++t) {
            lookups.emplace_back([&, t] {
                for (int round = 0; round < kRounds; ++round) {
                    // Thread t takes rows t, t+8, t+16 and so on, so the eight threads split the
                    // rows without overlap: thread 3 writes rows 3, 11, 19 and so on.
                    for (std::size_t i = static_cast<std::size_t>(t); i < ids.size(); i += kLookups) {
                        const Text record = record_for(i, round);
                        list.set_cells_by_id(ids[i], {{3, kHit}, {5, record}});
                        // A short pause every 64th row spreads the writes over the time the main
                        // thread spends changing the list.
                        if (i % 64 == 0)
                            std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                }
            });
        }
        // The twelve steps cycle through four kinds of change, three of each, 15 ms apart, while
        // the lookups run.
        for (int step = 0; step < 12; ++step) {
            switch (step % 4) {
            case 0:
                // The last argument is true at steps 0 and 8 and false at step 4, so the sort
                // direction changes between sorts.
                sort_rows_by_value(list, 1, KeyKind::Textual, step % 8 == 0);
                break;
            case 1:
                // Steps 1, 5 and 9 mark the ranges {20, 40}, {100, 40} and {180, 40}.
                list.set_checked_range({static_cast<std::size_t>(step) * 20, 40}, true);
                break;
            case 2:
                // Steps 2, 6 and 10 remove the rows first given ids[74], ids[222] and ids[370],
                // then every checked row.
                list.remove_row(ids[static_cast<std::size_t>(step) * 37]);
                list.remove_checked_rows();
                break;
            default:
                // Steps 3, 7 and 11 are all odd, so the flag is true on each append, and the
                // inversion that follows then flips every row's check.
                list.append_row({{1, "new " + std::to_string(step)}}, step % 2 == 1);
                list.invert_checks();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        // Every lookup is joined before the flush, so all writes have reached the list before the
        // store is asked to finish.
        for (std::thread &lookup : lookups)
            lookup.join();
        ASSERT_TRUE(store.flush());
        list.set_observer(nullptr);
        expected = rows_of(list);
    }
    ResultList restored;
    // The restore must report the live list's row count as well as give back equal row values.
    EXPECT_EQ(restore_from(file, restored).rows, expected.size());
    EXPECT_EQ(rows_of(restored), expected);
}

// A big import is read from the list row by row while rows are deleted, sorted and written:
// whatever happened meanwhile, the file ends as the list.
TEST(StoreThreads, ImportWrittenWhileTheListChanges)
{
    test::TemporaryFolder folder;
    const auto file = folder / "worklist.sqlite3";
    std::vector<RowValue> expected;
    {
        ResultList list;
        StoreOptions options = options_for(file);
        options.idle_gap = std::chrono::milliseconds(1);
        WorkListStore store(options);
        store.attach(list);
        list.set_observer(&store.observer());
        Text lines;
        for (int i = 0; i < 6000; ++i)
            lines += std::to_string(9787500000000LL + i) + "\r\n";
        list.append_imported_lines(lines);
        const std::vector<RowId> ids = list.row_ids();
        // Writes column 5 of every third original row, from the last row backwards, while the main
        // thread deletes every seventh row from the front, so some writes go to ids that are
        // already removed.
        std::thread writer([&] {
            for (std::size_t i = ids.size(); i-- > 0;)
                if (i % 3 == 0)
                    list.set_cell_by_id(ids[i], 5, record_for(i, 0));
        });
        // Removes 858 rows (indices 0, 7, …, 5999), which leaves 5142.
        for (std::size_t i = 0; i < ids.size(); i += 7)
            list.remove_row(ids[i]);
        sort_rows_by_value(list, 1, KeyKind::Textual, false);
        list.set_all_checked(true);
        writer.join();
        ASSERT_TRUE(store.flush());
        list.set_observer(nullptr);
        expected = rows_of(list);
    }
    ResultList restored;
    EXPECT_EQ(restore_from(file, restored).rows, expected.size());
    EXPECT_EQ(rows_of(restored), expected);
}

} // namespace
} // namespace lorvane
