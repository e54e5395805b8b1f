/*
 * Exercises ResultList, the table of import rows, one behaviour per test. It covers imported-line
 * layout, RowId handles that follow a row through removals and fail once it is gone, and by-id and
 * conditional writes. It also covers bounds checks, hit and miss counting, checked-cell snapshots
 * that outlive the list, observer notifications, the current row, reorder by permutation, and
 * compaction after mass deletion. Recorder turns each notification into a text line, so one test
 * can compare the whole event sequence of a run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "worklist/result_classification.h"
#include "worklist/result_list.h"

namespace lorvane {
namespace {

// Texts of the result column, column 3, as raw bytes; count_hits_misses looks at these.
const Text kHit = "\xC3\xFC\xD6\xD0";                         // 命中
const Text kMiss = "\xCE\xB4\xC3\xFC\xD6\xD0";                // 未命中
const Text kWrongLength = "\xB3\xA4\xB6\xC8\xB2\xBB\xB7\xFB"; // 长度不符

// Records what the list reports, as text lines.
class Recorder final : public ResultListObserver {
public:
    void rows_inserted(IndexRange rows) override { add("inserted " + range(rows)); }
    void rows_removed(std::span<const IndexRange> ranges) override
    {
        std::string line = "removed";
        for (const IndexRange &r : ranges)
            line += " " + range(r);
        add(line);
    }
    // Only index and mask are logged; the mask has one bit per column, e.g. columns 3 and 5 give 8
    // + 32 = 40.
    void cells_changed(RowId, std::size_t index, ColumnMask columns) override
    {
        add("cells " + std::to_string(index) + " mask " + std::to_string(columns));
    }
    void marks_changed(IndexRange rows) override { add("marks " + range(rows)); }
    void reset(ResetCause cause) override { add(cause == ResetCause::Cleared ? "reset cleared" : "reset sorted"); }
    void current_row_changed(std::optional<std::size_t> index, bool scroll) override
    {
        add("current " + (index ? std::to_string(*index) : std::string("none")) + (scroll ? " scroll" : ""));
    }

    std::vector<std::string> events;

private:
    // A range prints as first+count, e.g. rows 1 and 3 removed singly read "1+1 3+1".
    static std::string range(IndexRange r) { return std::to_string(r.first) + "+" + std::to_string(r.count); }
    void add(std::string line) { events.push_back(std::move(line)); }
};

TEST(ResultList, ImportedLinesAreNumberedFromOneAndHoldTheLine)
{
    ResultList list;
    // Three lines come back because the empty middle line still counts as a row.
    EXPECT_EQ(list.append_imported_lines("978A\r\n\r\n978B"), 3u);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.cell(0, 0), "1");
    EXPECT_EQ(list.cell(0, 1), "978A");
    EXPECT_EQ(list.cell(1, 0), "2");
    EXPECT_EQ(list.cell(1, 1), "");
    EXPECT_EQ(list.cell(2, 1), "978B");
    for (int c = 2; c < kColumnCount; ++c)
        EXPECT_EQ(list.cell(2, c), "");
    EXPECT_FALSE(list.is_checked(0));
}

TEST(ResultList, WritesByIdFollowTheRowAndFailOnceItIsGone)
{
    ResultList list;
    list.append_imported_lines("a\r\nb\r\nc\r\n");
    // Both ids are taken before the removal; afterwards b sits at index 0 and writes by its id
    // still reach it.
    const RowId b = *list.id_at(1);
    const RowId a = *list.id_at(0);
    EXPECT_TRUE(list.remove_row(a));
    EXPECT_EQ(list.index_of(b), 0u);
    EXPECT_TRUE(list.set_cells_by_id(b, {{3, kHit}, {5, "record"}}));
    EXPECT_EQ(list.cell(0, 3), kHit);
    EXPECT_EQ(list.cell(0, 5), "record");
    EXPECT_EQ(list.cell_by_id(b, 1), "b");

    EXPECT_FALSE(list.set_cells_by_id(a, {{3, kMiss}}));
    EXPECT_EQ(list.cell_by_id(a, 1), std::nullopt);
    EXPECT_FALSE(list.contains(a));
    // A new row never gets a dead id back.
    const RowId fresh = list.append_row({{1, "d"}});
    EXPECT_NE(fresh, a);
    EXPECT_FALSE(list.contains(a));
}

TEST(ResultList, ReadsRowsByIdInOneStepLeavingOutThoseGone)
{
    ResultList list;
    list.append_imported_lines("a\r\nb\r\nc\r\n");
    const std::vector<RowId> ids = list.row_ids();
    list.set_checked(2, true);
    list.set_cells_by_id(ids[2], {{5, "record"}});
    list.remove_row(ids[1]);
    const std::vector<RowId> asked = {ids[2], ids[1], ids[0]};
    // Rows come back in the asked order, and the removed id is skipped, so three ids give two
    // rows.
    const std::vector<ResultRow> rows = list.rows_by_ids(asked);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, ids[2]);
    EXPECT_EQ(rows[0].cells[1], "c");
    EXPECT_EQ(rows[0].cells[5], "record");
    EXPECT_TRUE(rows[0].checked);
    EXPECT_EQ(rows[1].id, ids[0]);
    EXPECT_EQ(rows[1].cells[0], "1");
    EXPECT_FALSE(rows[1].checked);
    EXPECT_TRUE(list.rows_by_ids({}).empty());
}

// New rows fill the old indices after a clear, yet writes by the old ids must fail and leave
// column 3 empty.
TEST(ResultList, ClearKillsEveryId)
{
    ResultList list;
    list.append_imported_lines("a\r\nb");
    const std::vector<RowId> before = list.row_ids();
    list.clear();
    list.append_imported_lines("c\r\nd");
    for (const RowId id : before)
        EXPECT_FALSE(list.set_cell_by_id(id, 3, "x"));
    EXPECT_EQ(list.cell(0, 3), "");
    EXPECT_EQ(list.cell(1, 3), "");
}

TEST(ResultList, RowsAddedAfterAClearHaveNoNumberOfTheirOwn)
{
    // Slots freed by a deletion before the clear are taken again by rows added one by one.
    ResultList list;
    list.append_imported_lines("a\r\nb\r\nc\r\nd");
    list.set_checked(1, true);
    list.set_checked(2, true);
    list.remove_checked_rows();
    list.clear();
    for (int i = 0; i < 4; ++i)
        list.append_row({{column::kIsbn, "x" + std::to_string(i)}});
    // Rows added one by one get no number, even in reused slots, so no row inherits an old number.
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list.cell(i, column::kNumber), "") << i;
        EXPECT_EQ(list.cell(i, column::kIsbn), "x" + std::to_string(i));
    }
}

TEST(ResultList, ConditionalWriteLandsOnlyWhileTheCellPassesItsTest)
{
    ResultList list;
    list.append_imported_lines("9787111111111\r\n9787222222222");
    const RowId first = *list.id_at(0);
    const auto holds = [](std::string_view expected) {
        return [expected](std::string_view cell) { return cell == expected; };
    };
    const CellWrite verdict{column::kResult, kHit};
    // The write lands only while column kIsbn passes the test; after the ISBN changes, the second
    // write is refused and the first result stays.
    EXPECT_TRUE(list.set_cells_by_id_if(first, column::kIsbn, holds("9787111111111"), {&verdict, 1}));
    EXPECT_EQ(list.cell(0, column::kResult), kHit);

    list.set_cell(0, column::kIsbn, "9787333333333");
    const CellWrite miss{column::kResult, kMiss};
    EXPECT_FALSE(list.set_cells_by_id_if(first, column::kIsbn, holds("9787111111111"), {&miss, 1}));
    EXPECT_EQ(list.cell(0, column::kResult), kHit);

    list.remove_row(first);
    // After removal, index 0 holds the second row, whose result must stay empty.
    EXPECT_FALSE(list.set_cells_by_id_if(first, column::kIsbn, holds("9787333333333"), {&miss, 1}));
    EXPECT_EQ(list.cell(0, column::kResult), "");
}

TEST(ResultList, OverwritingTheImportedCellsKeepsTheOthers)
{
    ResultList list;
    list.append_imported_lines("isbn");
    const RowId id = *list.id_at(0);
    EXPECT_TRUE(list.set_cell_by_id(id, 1, "edited"));
    EXPECT_TRUE(list.set_cell_by_id(id, 0, "7"));
    // Column 17 is accepted here while the bounds test refuses 18.
    EXPECT_TRUE(list.set_cell_by_id(id, 17, "last"));
    EXPECT_EQ(list.cell(0, 0), "7");
    EXPECT_EQ(list.cell(0, 1), "edited");
    EXPECT_EQ(list.cell(0, 17), "last");
    EXPECT_TRUE(list.set_cell_by_id(id, 0, ""));
    EXPECT_EQ(list.cell(0, 0), "");
    EXPECT_EQ(list.cell(0, 17), "last");
}

// Out-of-range reads give empty text, writes give false and lookups give nullopt; a column of -1
// is also refused.
TEST(ResultList, RefusesBadIndicesAndColumns)
{
    ResultList list;
    list.append_row({{1, "x"}});
    EXPECT_EQ(list.cell(5, 1), "");
    EXPECT_EQ(list.cell(0, 18), "");
    EXPECT_EQ(list.cell(0, -1), "");
    EXPECT_FALSE(list.set_cell(1, 1, "y"));
    EXPECT_FALSE(list.set_cell(0, 18, "y"));
    EXPECT_FALSE(list.set_checked(3, true));
    EXPECT_EQ(list.row(1), std::nullopt);
    EXPECT_EQ(list.id_at(1), std::nullopt);
    EXPECT_EQ(list.index_of(RowId{12345}), std::nullopt);
}

TEST(ResultList, CountsHitsAndMissesByTheResultColumn)
{
    ResultList list;
    // Hits are kHit and the combined text, 2; misses are kMiss, kWrongLength and the combined
    // text, 3. Empty and "x" count as neither.
    for (const Text &result : {kHit, kMiss, kWrongLength, Text(), Text("x"), kHit + kWrongLength})
        list.append_row({{3, result}});
    // The last one is both a hit (命中 without 未命中) and a miss (长度不符).
    EXPECT_EQ(list.count_hits_misses(), (HitMissCount{2, 3}));
}

TEST(ResultList, ListsCheckedIdsInOrder)
{
    ResultList list;
    // The second argument checks the row on insertion; checked text puts CR LF after every cell,
    // the last included.
    const RowId a = list.append_row({{1, "a"}}, true);
    list.append_row({{1, "b"}});
    const RowId c = list.append_row({{1, "c"}}, true);
    EXPECT_EQ(list.checked_row_ids(), (std::vector<RowId>{a, c}));
    EXPECT_EQ(list.checked_count(), 2u);
    EXPECT_EQ(list.checked_cells_text(1), "a\r\nc\r\n");
}

TEST(ResultList, SnapshotOutlivesClearsAndOverwrites)
{
    ResultList list;
    list.append_imported_lines("isbn1\r\nisbn2\r\nisbn3");
    list.set_cell(0, 5, "record one");
    list.set_cell(2, 5, "record three");
    list.set_all_checked(true);
    const CellsSnapshot records = list.checked_cells(5);
    const CellsSnapshot isbns = list.checked_cells(1);
    const CellsSnapshot numbers = list.checked_cells(0);
    list.set_cell(0, 5, "overwritten");
    list.clear();
    list.append_imported_lines("other\r\nlines");
    // The joined snapshot puts the separator after each cell, so row 2 with no record gives "||".
    // Later writes, the clear and the new lines leave the snapshot untouched.
    EXPECT_EQ(records.joined("|"), "record one||record three|");
    EXPECT_EQ(isbns.joined("\r\n"), "isbn1\r\nisbn2\r\nisbn3\r\n");
    EXPECT_EQ(numbers.joined(","), "1,2,3,");
    // Column 18 is out of range and gives an empty snapshot.
    EXPECT_EQ(list.checked_cells(18).size(), 0u);
}

TEST(ResultList, SnapshotOutlivesTheList)
{
    std::optional<CellsSnapshot> records;
    {
        ResultList list;
        list.append_row({{5, "kept"}, {1, "isbn"}}, true);
        records = list.checked_cells(5);
    }
    EXPECT_EQ(records->joined("\r\n"), "kept\r\n");
}

TEST(ResultList, NotifiesEachStepOnce)
{
    ResultList list;
    Recorder recorder;
    list.set_observer(&recorder);
    list.append_imported_lines("a\r\nb\r\nc\r\nd\r\ne");
    const RowId c = *list.id_at(2);
    list.set_cells_by_id(c, {{3, kHit}, {5, "m"}});
    list.set_all_checked(false);
    list.set_checked(1, true);
    list.set_checked(3, true);
    list.set_current_row(3);
    list.remove_checked_rows();
    list.clear();
    // Marks are reported for all five rows even though none was checked. Both removed rows come in
    // one event, and the current row becomes none because its row 3 was removed.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"inserted 0+5", "cells 2 mask 40", "marks 0+5", "marks 1+1", "marks 3+1",
                                        "current 3", "removed 1+1 3+1", "current none", "reset cleared"}));
}

TEST(ResultList, CurrentRowFollowsItsRowThroughRemovals)
{
    ResultList list;
    list.append_imported_lines("a\r\nb\r\nc");
    list.set_current_row(2);
    list.set_checked(0, true);
    list.remove_checked_rows();
    // Row 0 went, so "c" moves from index 2 to 1.
    EXPECT_EQ(list.current_row(), 1u);
    EXPECT_EQ(list.cell(*list.current_row(), 1), "c");
    list.set_current_row(std::nullopt);
    EXPECT_EQ(list.current_row(), std::nullopt);
    // An index past the end leaves no current row.
    list.set_current_row(7);
    EXPECT_EQ(list.current_row(), std::nullopt);
}

TEST(ResultList, ReorderMovesWholeRowsAndRefusesWhatIsNoPermutation)
{
    ResultList list;
    list.append_row({{1, "a"}, {17, "za"}}, true);
    list.append_row({{1, "b"}, {17, "zb"}});
    list.set_current_row(0);
    // {0, 0} repeats an index and {0} has the wrong length, so both are refused.
    EXPECT_FALSE(list.reorder(
        [](const RowSource &) {
            return std::vector<std::uint32_t>{0, 0};
        },
        CurrentAfterReorder::FollowRow));
    EXPECT_FALSE(
        list.reorder([](const RowSource &) { return std::vector<std::uint32_t>{0}; }, CurrentAfterReorder::FollowRow));
    // {1, 0} swaps the rows; the check mark and column 17 move with them, and FollowRow moves the
    // current row from 0 to 1.
    EXPECT_TRUE(list.reorder(
        [](const RowSource &) {
            return std::vector<std::uint32_t>{1, 0};
        },
        CurrentAfterReorder::FollowRow));
    EXPECT_EQ(list.cell(0, 17), "zb");
    EXPECT_EQ(list.cell(1, 1), "a");
    EXPECT_TRUE(list.is_checked(1));
    EXPECT_EQ(list.current_row(), 1u);
    // KeepIndex leaves the current row at 1 while the rows swap back, so it now shows "b".
    EXPECT_TRUE(list.reorder(
        [](const RowSource &) {
            return std::vector<std::uint32_t>{1, 0};
        },
        CurrentAfterReorder::KeepIndex));
    EXPECT_EQ(list.current_row(), 1u);
    EXPECT_EQ(list.cell(1, 1), "b");
}

TEST(ResultList, CompactsImportedTextAfterMostRowsAreDeleted)
{
    ResultList list;
    Text text;
    for (int i = 0; i < 20000; ++i)
        text += "97871111" + std::to_string(100000 + i) + "\r\n";
    list.append_imported_lines(text);
    for (std::size_t i = 0; i < list.size(); ++i)
        list.set_checked(i, i % 4 != 0);
    list.remove_checked_rows();
    ASSERT_EQ(list.size(), 5000u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        ASSERT_EQ(list.cell(i, 1), "97871111" + std::to_string(100000 + 4 * i));
        // Kept rows keep their original numbers, e.g. index 1 still reads "5".
        ASSERT_EQ(list.cell(i, 0), std::to_string(4 * i + 1));
    }
}

} // namespace
} // namespace lorvane
