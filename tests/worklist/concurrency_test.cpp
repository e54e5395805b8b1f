#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "worklist/column_sort.h"
#include "worklist/commands.h"
#include "worklist/result_list.h"

namespace lorvane {
namespace {

const Text kHit = "\xC3\xFC\xD6\xD0";          // 命中
const Text kMiss = "\xCE\xB4\xC3\xFC\xD6\xD0"; // 未命中

// Counts what it hears from any thread, and follows the row count as a view would.
class CountingObserver final : public ResultListObserver {
public:
    void rows_inserted(IndexRange rows) override { rows_ += static_cast<long long>(rows.count); }
    void rows_removed(std::span<const IndexRange> ranges) override
    {
        for (const IndexRange &r : ranges)
            rows_ -= static_cast<long long>(r.count);
    }
    void cells_changed(RowId, std::size_t, ColumnMask) override { ++cell_events_; }
    void reset(ResetCause cause) override
    {
        if (cause == ResetCause::Cleared)
            rows_ = 0;
    }
    long long rows() const { return rows_; }
    long long cell_events() const { return cell_events_; }

private:
    // Callbacks arrive one at a time (under the list's lock), yet from different threads.
    long long rows_ = 0;
    long long cell_events_ = 0;
};

// Writers look rows up by id, as lookups do, while another thread deletes and sorts: every
// write must land in its own row or be refused, never in another row.
TEST(ResultListThreads, WritesByIdSurviveConcurrentDeletesAndSorts)
{
    constexpr int kRows = 1500;
    constexpr int kWriters = 4;
    constexpr int kRounds = 4;
    ResultList list;
    CountingObserver observer;
    list.set_observer(&observer);
    Text text;
    for (int i = 0; i < kRows; ++i)
        text += "isbn" + std::to_string(i) + "\r\n";
    list.append_imported_lines(text);
    const std::vector<RowId> ids = list.row_ids();

    std::atomic<bool> writers_done{false};
    std::atomic<long long> refused{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        threads.emplace_back([&, w] {
            std::mt19937 random(static_cast<unsigned>(w));
            std::vector<RowId> order = ids;
            for (int round = 0; round < kRounds; ++round) {
                std::shuffle(order.begin(), order.end(), random);
                for (const RowId id : order) {
                    const std::optional<Text> isbn = list.cell_by_id(id, 1);
                    if (!isbn) {
                        ++refused;
                        continue;
                    }
                    const bool hit = std::stoi(isbn->substr(4)) % 3 != 0;
                    const Text verdict = (hit ? kHit : kMiss) + "#" + *isbn;
                    const Text record = "marc-" + *isbn + "-w" + std::to_string(w);
                    if (!list.set_cells_by_id(id, {{3, verdict}, {5, record}}))
                        ++refused;
                }
            }
        });
    }
    threads.emplace_back([&] {
        std::mt19937 random(99);
        ColumnHeader header;
        int step = 0;
        while (!writers_done.load()) {
            switch (step++ % 6) {
            case 0:
                on_column_header_clicked(list, header, 3);
                break;
            case 1:
                on_column_header_clicked(list, header, 1);
                break;
            case 2: {
                // Delete a few rows picked by id.
                for (int k = 0; k < 5; ++k)
                    list.set_checked_by_id(ids[random() % ids.size()], true);
                delete_checked_rows(list, "stamp");
                break;
            }
            case 3:
                list.set_current_row(random() % (list.size() + 1));
                sort_rows_by_value(list, 0, KeyKind::Number, step % 2 == 0);
                break;
            case 4:
                invert_checks(list);
                list.set_all_checked(false);
                break;
            case 5:
                (void)list.count_hits_misses();
                (void)list.checked_cells_text(5);
                break;
            }
        }
    });
    // A reader that reads by index, as a view does.
    threads.emplace_back([&] {
        while (!writers_done.load()) {
            const std::size_t n = list.size();
            for (std::size_t i = 0; i < n; i += 37)
                (void)list.cell(i, 3);
        }
    });
    for (int w = 0; w < kWriters; ++w)
        threads[static_cast<std::size_t>(w)].join();
    writers_done = true;
    for (std::size_t t = kWriters; t < threads.size(); ++t)
        threads[t].join();

    // Every row still there holds its own verdict and record.
    ASSERT_GT(list.size(), 0u);
    ASSERT_LT(list.size(), static_cast<std::size_t>(kRows));
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Text isbn = list.cell(i, 1);
        const Text verdict = list.cell(i, 3);
        const Text record = list.cell(i, 5);
        ASSERT_TRUE(verdict.ends_with("#" + isbn)) << verdict << " in the row of " << isbn;
        ASSERT_TRUE(record.starts_with("marc-" + isbn + "-w")) << record << " in the row of " << isbn;
        ASSERT_EQ(list.cell(i, 0), isbn.substr(4) == "0" ? "1" : std::to_string(std::stoi(isbn.substr(4)) + 1));
    }
    // A write is refused exactly when its row is gone, and the view's row count kept up.
    std::size_t gone = 0;
    for (const RowId id : ids) {
        const bool present = list.contains(id);
        gone += present ? 0 : 1;
        EXPECT_EQ(list.set_cell_by_id(id, 7, "final"), present);
    }
    EXPECT_EQ(gone + list.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(observer.rows(), static_cast<long long>(list.size()));
    EXPECT_GT(observer.cell_events(), 0);
    list.set_observer(nullptr);
}

// Exports (snapshots read after the lock is released) and a re-import run while lookups write:
// a snapshot keeps the texts it took, and the writes addressed to the old rows are dropped.
TEST(ResultListThreads, SnapshotsAndReimportDuringWrites)
{
    ResultList list;
    list.append_imported_lines("a\r\nb\r\nc\r\n");
    list.set_all_checked(true);
    const std::vector<RowId> old_ids = list.row_ids();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int round = 0; !stop.load(); ++round) {
            for (const RowId id : old_ids)
                list.set_cell_by_id(id, 3, (round % 2 == 0 ? kHit : kMiss) + "-" + std::to_string(round));
        }
    });
    std::thread exporter([&] {
        for (int i = 0; i < 300; ++i) {
            const CellsSnapshot cells = list.checked_cells(3);
            for (const std::string_view cell : cells.cells()) {
                // Whatever moment the snapshot caught, each text is whole.
                ASSERT_TRUE(cell.empty() || cell.starts_with(kHit) || cell.starts_with(kMiss));
                ASSERT_TRUE(cell.empty() || cell.find('-') != std::string_view::npos);
            }
        }
    });
    exporter.join();
    list.clear();
    list.append_imported_lines("x\r\ny\r\n");
    stop = true;
    writer.join();
    EXPECT_EQ(list.cell(0, 3), "");
    EXPECT_EQ(list.cell(1, 3), "");
}

} // namespace
} // namespace lorvane
