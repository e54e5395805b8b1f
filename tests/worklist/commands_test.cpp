/*
 * Checks the result-list commands on a ResultList built in memory. The commands are selecting rows
 * by the result text in column 3 (hit, miss or wrong length), deleting the checked rows, the rows
 * whose column 9 holds certain stock statuses, or the current row, and checking all rows,
 * inverting the marks and counting rows. The commands that report return the given time stamp
 * followed by a GBK message that includes the count. A Counter observer shows that each command
 * sends a single notification however many rows it changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "worklist/commands.h"

namespace lorvane {
namespace {

// The commands only put the stamp in front of the message they return.
const Text kStamp = "3-7 02:05:09";
const Text kHit = "\xC3\xFC\xD6\xD0";                         // 命中
const Text kMiss = "\xCE\xB4\xC3\xFC\xD6\xD0";                // 未命中
const Text kWrongLength = "\xB3\xA4\xB6\xC8\xB2\xBB\xB7\xFB"; // 长度不符

// Takes the check marks in row order so that a whole list can be compared at once.
std::vector<bool> marks(const ResultList &list)
{
    std::vector<bool> result;
    for (std::size_t i = 0; i < list.size(); ++i)
        result.push_back(list.is_checked(i));
    return result;
}

std::vector<Text> column(const ResultList &list, int c)
{
    std::vector<Text> result;
    for (std::size_t i = 0; i < list.size(); ++i)
        result.push_back(list.cell(i, c));
    return result;
}

// Counts notifications, to show that a command notifies once.
struct Counter final : ResultListObserver {
    // Counts calls rather than rows, so one call that covers several rows counts as one.
    void marks_changed(IndexRange) override { ++marks; }
    void rows_removed(std::span<const IndexRange>) override { ++removals; }
    int marks = 0;
    int removals = 0;
};

struct SelectCase {
    const char *name;
    Text result;
    bool hit;
    bool miss;
};

class SelectByResult : public testing::TestWithParam<SelectCase> {};

TEST_P(SelectByResult, ChecksHitsAndMissesByColumnThree)
{
    const SelectCase &c = GetParam();
    ResultList list;
    // Only column 3 is set, and the row starts checked. So each select command must also uncheck a
    // row that does not match.
    list.append_row({{3, c.result}}, true);
    select_hits(list, kStamp);
    EXPECT_EQ(list.is_checked(0), c.hit);
    select_misses(list, kStamp);
    EXPECT_EQ(list.is_checked(0), c.miss);
}

// The result text is matched anywhere in the cell, and one row can satisfy both rules. A match
// must begin on a character boundary, so bytes that span two characters do not count.
INSTANTIATE_TEST_SUITE_P(Cases, SelectByResult,
                         testing::Values(SelectCase{"miss", kMiss, false, true}, SelectCase{"hit", kHit, true, false},
                                         SelectCase{"wrong_length", kWrongLength, false, true},
                                         SelectCase{"empty", "", false, false}, SelectCase{"other", "x", false, false},
                                         SelectCase{"hit_inside_text", "<b>" + kHit + "</b>", true, false},
                                         SelectCase{"both_rules", kWrongLength + kHit, true, true},
                                         // C3 FC D6 D0 spread over two characters is no 命中.
                                         SelectCase{"split_across_characters", "\xB0\xC3\xFC\xD6\xD0", false, false}),
                         [](const testing::TestParamInfo<SelectCase> &c) { return std::string(c.param.name); });

TEST(Commands, SelectMissesCountsSetsMissCountAndNotifiesOnce)
{
    ResultList list;
    // Two misses and one wrong length make 3 rows for select_misses, and that count is stored as
    // miss_count. A later select_hits leaves miss_count unchanged.
    for (const Text &r : {kMiss, kHit, kWrongLength, Text(), kMiss})
        list.append_row({{3, r}}, true);
    Counter counter;
    list.set_observer(&counter);
    // 选中未命中数据3条。
    EXPECT_EQ(select_misses(list, kStamp), kStamp + "\xD1\xA1\xD6\xD0\xCE\xB4\xC3\xFC\xD6\xD0\xCA\xFD\xBE\xDD"
                                                    "3\xCC\xF5\xA1\xA3");
    EXPECT_EQ(list.miss_count(), 3u);
    EXPECT_EQ(marks(list), (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(counter.marks, 1);
    // 选中命中数据1条。
    EXPECT_EQ(select_hits(list, kStamp), kStamp + "\xD1\xA1\xD6\xD0\xC3\xFC\xD6\xD0\xCA\xFD\xBE\xDD"
                                                  "1\xCC\xF5\xA1\xA3");
    EXPECT_EQ(list.miss_count(), 3u);
    list.set_observer(nullptr);
}

TEST(Commands, SelectMissesOnAllMissesCountsEveryRow)
{
    ResultList list;
    // These rows are appended without a check flag. All four are misses, so miss_count equals the
    // row count.
    for (int i = 0; i < 4; ++i)
        list.append_row({{3, kMiss}});
    select_misses(list, kStamp);
    EXPECT_EQ(list.miss_count(), 4u);
}

TEST(Commands, DeleteCheckedRowsKeepsTheOthersInOrder)
{
    ResultList list;
    // Rows 1 and 3 start checked. Afterwards the remaining rows keep their order, none stays
    // checked, and a single removal notification covers both rows.
    for (int i = 0; i < 5; ++i)
        list.append_row({{1, std::to_string(i)}}, i == 1 || i == 3);
    Counter counter;
    list.set_observer(&counter);
    EXPECT_EQ(delete_checked_rows(list, kStamp), kStamp + "\xC9\xBE\xB3\xFD\xCD\xEA\xB3\xC9"); // 删除完成
    EXPECT_EQ(column(list, 1), (std::vector<Text>{"0", "2", "4"}));
    EXPECT_EQ(marks(list), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(counter.removals, 1);
    list.set_observer(nullptr);
}

TEST(Commands, CheckAllAndInvertTwiceRestores)
{
    ResultList list;
    // i % 3 == 0 checks rows 0 and 3, so inverting gives false, true, true, false.
    for (int i = 0; i < 4; ++i)
        list.append_row({{1, "x"}}, i % 3 == 0);
    const std::vector<bool> before = marks(list);
    invert_checks(list);
    EXPECT_EQ(marks(list), (std::vector<bool>{false, true, true, false}));
    invert_checks(list);
    EXPECT_EQ(marks(list), before);
    check_all_rows(list);
    EXPECT_EQ(marks(list), (std::vector<bool>{true, true, true, true}));
}

TEST(Commands, DeleteByStockStatusMatchesKeywordsAnywhereAndClearsMarks)
{
    ResultList list;
    const std::vector<Text> statuses = {
        "\xD4\xDD\xCA\xB1\xCE\xDE\xBB\xF5",   // 暂时无货
        "\xD3\xD0\xBB\xF5",                   // 有货
        "\xCA\xDB\xB9\xE2",                   // 售光
        "\xB5\xE7\xD7\xD3\xCA\xE9\xB0\xE6",   // 电子书版
        "\xBB\xF1\xC8\xA1ID\xB3\xF6\xB4\xED", // 获取ID出错
        "",
    };
    // Every status except the plain in-stock one and the empty one is expected to go, which is
    // four rows. Every row started checked, yet the two that remain come out unchecked.
    for (std::size_t i = 0; i < statuses.size(); ++i)
        list.append_row({{1, std::to_string(i)}, {9, statuses[i]}}, true);
    // 删除完成，共删除4条数据！
    EXPECT_EQ(delete_rows_by_stock_status(list, kStamp),
              kStamp + "\xC9\xBE\xB3\xFD\xCD\xEA\xB3\xC9\xA3\xAC\xB9\xB2\xC9\xBE\xB3\xFD"
                       "4\xCC\xF5\xCA\xFD\xBE\xDD\xA3\xA1");
    EXPECT_EQ(column(list, 1), (std::vector<Text>{"1", "5"}));
    EXPECT_EQ(marks(list), (std::vector<bool>{false, false}));
}

TEST(Commands, EmptyListGivesZeroCounts)
{
    ResultList list;
    EXPECT_EQ(select_misses(list, kStamp), kStamp + "\xD1\xA1\xD6\xD0\xCE\xB4\xC3\xFC\xD6\xD0\xCA\xFD\xBE\xDD"
                                                    "0\xCC\xF5\xA1\xA3");
    EXPECT_EQ(delete_rows_by_stock_status(list, kStamp),
              kStamp + "\xC9\xBE\xB3\xFD\xCD\xEA\xB3\xC9\xA3\xAC\xB9\xB2\xC9\xBE\xB3\xFD"
                       "0\xCC\xF5\xCA\xFD\xBE\xDD\xA3\xA1");
    // An empty list gives zero counts rather than an error, and count_rows gives "0" as its text.
    EXPECT_EQ(count_rows(list), (UserMessage{"0", 0}));
    EXPECT_EQ(delete_checked_rows(list, kStamp), kStamp + "\xC9\xBE\xB3\xFD\xCD\xEA\xB3\xC9");
}

TEST(Commands, DeleteCurrentRow)
{
    ResultList list;
    for (int i = 0; i < 3; ++i)
        list.append_row({{1, std::to_string(i)}}, i == 2);
    // No current row: the message, nothing changes.
    EXPECT_EQ(delete_current_row(list), (UserMessage{"\xC3\xBB\xD3\xD0\xD1\xA1\xD6\xD0\xD0\xD0", 0})); // 没有选中行
    EXPECT_EQ(list.size(), 3u);
    // With row 1 current, only that row goes. Row 2's check mark moves with it to index 1, and
    // there is no current row afterwards.
    list.set_current_row(1);
    EXPECT_EQ(delete_current_row(list), std::nullopt);
    EXPECT_EQ(column(list, 1), (std::vector<Text>{"0", "2"}));
    EXPECT_EQ(marks(list), (std::vector<bool>{false, true}));
    EXPECT_EQ(list.current_row(), std::nullopt);
}

TEST(Commands, CountRowsShowsTheCount)
{
    ResultList list;
    // Three lines split by CRLF, the last one with no line ending, give three rows.
    list.append_imported_lines("a\r\nb\r\nc");
    EXPECT_EQ(count_rows(list).text, "3");
}

} // namespace
} // namespace lorvane
