/*
 * Tests the row helpers that sit between the result list and the screen. These cover the summary
 * and MARC lines built from the current row, shift-click extension of check marks, placing and
 * committing an in-place cell editor, and choosing which result text may be opened as a web
 * address. Each test builds its own ResultList with append_row and set_current_row, so no state
 * carries between tests. The editor tests show a required order: open_cell_editor stores the hit
 * row's id in the CellHitInfo, and commit_cell_editor must then be given that same hit, because it
 * finds the row by that id.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "worklist/row_interactions.h"

namespace lorvane {
namespace {

const Text kGift = "\xD4\xF9\xC6\xB7:"; // 赠品:

// Collects is_checked for every row in index order, so a whole list's check state can be compared
// with one vector.
std::vector<bool> marks(const ResultList &list)
{
    std::vector<bool> result;
    for (std::size_t i = 0; i < list.size(); ++i)
        result.push_back(list.is_checked(i));
    return result;
}

// Appends count rows, with "i+1" in column 0, "isbn<i>" in column 1 and "r<i>" in column 3, where
// i counts from 0. The list is returned so a call can be chained.
ResultList &rows(ResultList &list, int count)
{
    for (int i = 0; i < count; ++i)
        list.append_row({{0, std::to_string(i + 1)}, {1, "isbn" + std::to_string(i)}, {3, "r" + std::to_string(i)}});
    return list;
}

TEST(DetailsBox, SummaryLineShowsTheGiftOnlyWhenThereIsOne)
{
    ResultList list;
    list.append_row({{1, "9787"}});
    list.append_row({{1, "9787"}, {15, "\xCA\xE9\xC7\xA9"}}); // 书签
    // With no current row the line is only the separator. The gift part appears only when the
    // current row's column 15 has text, as the third check shows.
    EXPECT_EQ(row_summary_line(list), "#");
    list.set_current_row(0);
    EXPECT_EQ(row_summary_line(list), "9787#");
    list.set_current_row(1);
    EXPECT_EQ(row_summary_line(list), "9787#" + kGift + "\xCA\xE9\xC7\xA9");
}

TEST(DetailsBox, MarcLineJoinsIsbnAndRecord)
{
    ResultList list;
    // An empty list with no current row still yields the eight-# separator. With a row, column 1
    // goes before the separator and column 5 after it, and the record's trailing byte is kept.
    EXPECT_EQ(row_marc_line(list), "########");
    list.append_row({{1, "9787"}, {5, "rec\x1D"}});
    list.set_current_row(0);
    EXPECT_EQ(row_marc_line(list), "9787########rec\x1D");
}

// One shift-click scenario: the current row before the click (or none), the clicked row, whether
// shift is held, and the expected check state of all eight rows.
struct RangeCase {
    const char *name;
    std::optional<std::size_t> current;
    std::size_t toggled;
    bool shift;
    std::vector<bool> expected;
};

class ExtendCheckRange : public testing::TestWithParam<RangeCase> {};

TEST_P(ExtendCheckRange, ExtendsDownwardsWithShiftOnly)
{
    const RangeCase &c = GetParam();
    ResultList list;
    rows(list, 8);
    list.set_current_row(c.current);
    // The check box has already changed the clicked row before extend_check_range runs, so the
    // test sets that row first, as the widget would.
    list.set_checked(c.toggled, true); // the check box itself
    extend_check_range(list, c.toggled, true, c.shift);
    EXPECT_EQ(marks(list), c.expected);
}

// A shift click below the current row marks every row from the current one to the clicked one
// inclusive (rows 2 through 6). Clicking above, clicking without shift, clicking with no current
// row, or clicking on the current row itself changes only the clicked row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendCheckRange,
    testing::Values(
        RangeCase{"shift_down", 2, 6, true, {false, false, true, true, true, true, true, false}},
        RangeCase{"shift_up_changes_only_the_row", 6, 2, true, {false, false, true, false, false, false, false, false}},
        RangeCase{"without_shift", 2, 6, false, {false, false, false, false, false, false, true, false}},
        RangeCase{"no_current_row", std::nullopt, 6, true, {false, false, false, false, false, false, true, false}},
        RangeCase{"same_row", 4, 4, true, {false, false, false, false, true, false, false, false}}),
    [](const testing::TestParamInfo<RangeCase> &c) { return std::string(c.param.name); });

// Unchecking with shift clears the same downward range. Rows 0 through 3 all end unchecked,
// although every row was checked beforehand.
TEST(ExtendCheckRangeMark, UncheckingExtendsTheUncheck)
{
    ResultList list;
    rows(list, 4);
    list.set_all_checked(true);
    list.set_current_row(0);
    list.set_checked(3, false);
    extend_check_range(list, 3, false, true);
    EXPECT_EQ(marks(list), (std::vector<bool>{false, false, false, false}));
}

// Widths for 18 columns, where only columns 0, 1, 3 and 5 are nonzero. The editor's left edge sums
// the widths of the columns before the hit one.
const std::array<int, 18> kWidths = {60, 100, 0, 60, 0, 280, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(CellEditor, OpensOverTheHitCellWithItsText)
{
    ResultList list;
    rows(list, 6);
    // The hit is on row 4, column 3. row_id starts empty, and open_cell_editor fills it.
    CellHitInfo hit{130, 90, 4, 4, 3, std::nullopt};
    // Worked numbers: top is the origin's 40, plus the 80 passed here, plus 1, giving 121. Left is
    // the origin's 10, plus the -2 passed here, plus the widths of columns 0 to 2 (60+100+0),
    // minus 15, giving 153. Width is column 3's 60, and height is 20.
    const EditorPlacement placement = open_cell_editor(list, hit, -2, 80, {10, 40, kWidths});
    EXPECT_TRUE(placement.open);
    EXPECT_EQ(placement.top, 40 + 80 + 1);
    EXPECT_EQ(placement.left, 10 - 2 + 60 + 100 + 0 - 15);
    EXPECT_EQ(placement.width, 60);
    EXPECT_EQ(placement.height, 20);
    EXPECT_EQ(placement.text, "r4");
    EXPECT_EQ(hit.row_id, list.id_at(4));

    // The commit writes through the row id stored at open time and reports success.
    EXPECT_TRUE(commit_cell_editor(list, hit, "X"));
    EXPECT_EQ(list.cell(4, 3), "X");
}

TEST(CellEditor, ColumnZeroAndMissedRowsOpenNothing)
{
    ResultList list;
    rows(list, 3);
    // Column 0 never opens an editor, even on a valid row.
    CellHitInfo on_number{5, 5, 4, 1, 0, std::nullopt};
    EXPECT_FALSE(open_cell_editor(list, on_number, 0, 20, {0, 0, kWidths}).open);
    // A row of -1 leaves row_id empty, so the commit that follows has no row to write to and
    // returns false.
    CellHitInfo below{5, 500, 1, -1, 0, std::nullopt};
    EXPECT_FALSE(open_cell_editor(list, below, 0, 0, {0, 0, kWidths}).open);
    EXPECT_EQ(below.row_id, std::nullopt);
    EXPECT_FALSE(commit_cell_editor(list, below, "X"));
    // Row 0 does not exist in an empty list, so the hit is refused even though column 3 is
    // editable.
    CellHitInfo empty_list_hit{5, 5, 4, 0, 3, std::nullopt};
    ResultList empty;
    EXPECT_FALSE(open_cell_editor(empty, empty_list_hit, 0, 0, {0, 0, kWidths}).open);
}

TEST(CellEditor, CommitGoesToTheClickedRowEvenAfterItMoved)
{
    ResultList list;
    rows(list, 3);
    // The editor opens over row 2, column 5. Removing row 0 moves that row to index 1, and the
    // commit follows the id there. After clear() the id matches no row, so the commit fails.
    CellHitInfo hit{0, 0, 4, 2, 5, std::nullopt};
    EXPECT_TRUE(open_cell_editor(list, hit, 0, 0, {0, 0, kWidths}).open);
    list.set_checked(0, true);
    list.remove_checked_rows();
    EXPECT_TRUE(commit_cell_editor(list, hit, "record"));
    EXPECT_EQ(list.cell(1, 5), "record");
    EXPECT_EQ(list.cell(1, 1), "isbn2");
    list.clear();
    EXPECT_FALSE(commit_cell_editor(list, hit, "late"));
}

TEST(CellEditor, IsbnAndMarcColumnsAreEditable)
{
    ResultList list;
    rows(list, 1);
    // Columns 1 and 5 also accept both opening and committing, in addition to column 3 shown
    // above.
    for (const int column : {1, 5}) {
        CellHitInfo hit{0, 0, 4, 0, column, std::nullopt};
        EXPECT_TRUE(open_cell_editor(list, hit, 0, 0, {0, 0, kWidths}).open);
        EXPECT_TRUE(commit_cell_editor(list, hit, "e" + std::to_string(column)));
        EXPECT_EQ(list.cell(0, column), "e" + std::to_string(column));
    }
}

// The text placed in column 3 of the current row, and whether result_address_to_open should return
// it.
struct AddressCase {
    const char *name;
    Text result;
    bool opens;
};

class ResultAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(ResultAddress, OnlyWebAddressesAreOpened)
{
    ResultList list;
    list.append_row({{3, GetParam().result}});
    list.set_current_row(0);
    const std::optional<Text> address = result_address_to_open(list);
    EXPECT_EQ(address.has_value(), GetParam().opens);
    if (address) {
        EXPECT_EQ(*address, GetParam().result);
    }
}

// Only http and https addresses are returned, in either letter case, and the text comes back
// unchanged. Other schemes, plain paths, non-address text and empty text all yield nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ResultAddress,
                         testing::Values(AddressCase{"http", "http://example.org/a", true},
                                         AddressCase{"https_upper_case", "HTTPS://example.org", true},
                                         AddressCase{"verdict", "\xC3\xFC\xD6\xD0", false},
                                         AddressCase{"file_url", "file:///etc/passwd", false},
                                         AddressCase{"program", "/usr/bin/xterm", false},
                                         AddressCase{"javascript", "javascript:alert(1)", false},
                                         AddressCase{"empty", "", false}),
                         [](const testing::TestParamInfo<AddressCase> &c) { return std::string(c.param.name); });

// The row holds an http address, but no current row is set, so nothing is returned.
TEST(ResultAddressNoRow, NothingOpensWithoutACurrentRow)
{
    ResultList list;
    list.append_row({{3, "http://example.org"}});
    EXPECT_EQ(result_address_to_open(list), std::nullopt);
}

} // namespace
} // namespace lorvane
