/*
 * Tests header-click sorting of the result list and the sort routines underneath it.
 * on_column_header_clicked reads the column's current title in ColumnHeader to choose a direction,
 * reorders the list, and retitles that column with an arrow. The check-mark column is the
 * exception: it keeps its title and flips a flag kept in the header. sort_rows_by_value and
 * sort_rows_by_check_mark are compared with reference sorts over seeded random tables, so the
 * placement of tied rows must match exactly, not merely be sorted. trimmed_key and text_to_number
 * build the keys those comparisons use.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "literal_sorts.h"
#include "worklist/column_sort.h"
#include "worklist/columns.h"
#include "worklist/sort_order.h"
#include "worklist/text_number.h"

namespace lorvane {
namespace {

const Text kDown = "\xA1\xFD";                                // ↓
const Text kUp = "\xA1\xFC";                                  // ↑
const Text kNumberTitle = "\xD0\xF2\xBA\xC5";                 // 序号
const Text kHit = "\xC3\xFC\xD6\xD0";                         // 命中
const Text kMiss = "\xCE\xB4\xC3\xFC\xD6\xD0";                // 未命中
const Text kWrongLength = "\xB3\xA4\xB6\xC8\xB2\xBB\xB7\xFB"; // 长度不符

// Column 1 of each row, top to bottom.
std::vector<Text> column_texts(const ResultList &list, int column)
{
    // Cells of the requested column, in the list's current row order.
    std::vector<Text> texts;
    for (std::size_t i = 0; i < list.size(); ++i)
        texts.push_back(list.cell(i, column));
    return texts;
}

ResultList &fill(ResultList &list, int column, const std::vector<Text> &values)
{
    // Column 1 gets "row<i>" as an identity tag. The differential tests read that tag back to see
    // which original row landed at each position.
    for (std::size_t i = 0; i < values.size(); ++i)
        list.append_row({{1, "row" + std::to_string(i)}, {column, values[i]}});
    return list;
}

TEST(ColumnHeaderClick, NumberColumnAlternatesDescendingAndAscending)
{
    ResultList list;
    // Five imported lines give rows numbered 1 to 5 in column 0.
    list.append_imported_lines("a\r\nb\r\nc\r\nd\r\ne");
    ColumnHeader header;
    EXPECT_EQ(header.title(0), kNumberTitle);

    // The first click on the number column sorts descending and adds the down arrow. Each later
    // click flips the direction, which is read from the arrow in the current title.
    HeaderClickOutcome outcome = on_column_header_clicked(list, header, 0);
    EXPECT_TRUE(outcome.sorted);
    EXPECT_EQ(outcome.retitled_column, 0);
    EXPECT_EQ(column_texts(list, 0), (std::vector<Text>{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(header.title(0), kNumberTitle + kDown);

    on_column_header_clicked(list, header, 0);
    EXPECT_EQ(column_texts(list, 0), (std::vector<Text>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(header.title(0), kNumberTitle + kUp);

    on_column_header_clicked(list, header, 0);
    EXPECT_EQ(column_texts(list, 0), (std::vector<Text>{"5", "4", "3", "2", "1"}));
}

TEST(ColumnHeaderClick, ResultColumnAscendingFollowsGbkCodes)
{
    ResultList list;
    fill(list, 3, {kMiss, kHit, "", kWrongLength});
    ColumnHeader header;
    header.set_title(3, "\xBD\xE1\xB9\xFB" + kDown); // 结果↓: the next click sorts ascending
    on_column_header_clicked(list, header, 3);
    // Ascending order puts the empty cell first, and the other three follow their byte codes, not
    // their insertion order.
    EXPECT_EQ(column_texts(list, 3), (std::vector<Text>{"", kWrongLength, kHit, kMiss}));
    EXPECT_EQ(header.title(3), "\xBD\xE1\xB9\xFB" + kUp);
}

// Column 7 compares as text, so "10" comes before "9" by its first byte. Column 6 compares as
// numbers, so 9 comes before 10, and its custom title is replaced by the column's own title plus
// the arrow.
TEST(ColumnHeaderClick, TextColumnsOrderTenBeforeNineAndNumberColumnsNineBeforeTen)
{
    ResultList text_list;
    ColumnHeader header;
    header.set_title(7, "x" + kDown);
    fill(text_list, 7, {"9", "10"});
    on_column_header_clicked(text_list, header, 7);
    EXPECT_EQ(column_texts(text_list, 7), (std::vector<Text>{"10", "9"}));

    ResultList number_list;
    header.set_title(6, "x" + kDown);
    fill(number_list, 6, {"10", "9"});
    on_column_header_clicked(number_list, header, 6);
    EXPECT_EQ(column_texts(number_list, 6), (std::vector<Text>{"9", "10"}));
    EXPECT_EQ(header.title(6), "\xB6\xA8\xBC\xDB" + kUp); // 定价↑
}

TEST(ColumnHeaderClick, ColumnsWithoutActionChangeNothing)
{
    ResultList list;
    fill(list, 5, {"b", "a"});
    list.set_cell(0, 12, "z");
    list.set_cell(0, 14, "z");
    ColumnHeader header;
    // Columns 5, 12 and 14, and indexes outside 0 to 17, neither sort nor retitle. Column 5 keeps
    // the title "marc".
    for (const int column : {5, 12, 14, -1, 18}) {
        const HeaderClickOutcome outcome = on_column_header_clicked(list, header, column);
        EXPECT_FALSE(outcome.sorted);
        EXPECT_EQ(outcome.retitled_column, std::nullopt);
    }
    EXPECT_EQ(column_texts(list, 5), (std::vector<Text>{"b", "a"}));
    EXPECT_EQ(header.title(5), "marc");
}

TEST(ColumnHeaderClick, CheckMarkColumnTogglesItsDirectionAndKeepsItsTitle)
{
    ResultList list;
    for (int i = 0; i < 4; ++i)
        list.append_row({{1, "r" + std::to_string(i)}}, i % 2 == 1);
    ColumnHeader header;
    // The first click on column 1 puts checked rows first and sets the header's descending flag.
    // The second click puts unchecked rows first. The title stays "ISBN" throughout.
    on_column_header_clicked(list, header, 1);
    EXPECT_TRUE(header.check_sort_descending());
    EXPECT_TRUE(list.is_checked(0));
    EXPECT_TRUE(list.is_checked(1));
    EXPECT_FALSE(list.is_checked(2));
    on_column_header_clicked(list, header, 1);
    EXPECT_FALSE(header.check_sort_descending());
    EXPECT_FALSE(list.is_checked(0));
    EXPECT_TRUE(list.is_checked(3));
    EXPECT_EQ(header.title(1), "ISBN");
}

TEST(ColumnHeaderClick, EmptyListStillTakesTheArrowAndTheDirection)
{
    ResultList list;
    ColumnHeader header;
    // An empty list still counts as sorted and takes the arrow. A click on column 1 still records
    // the check-mark direction.
    EXPECT_TRUE(on_column_header_clicked(list, header, 2).sorted);
    EXPECT_EQ(header.title(2), "\xC9\xCC\xC6\xB7\xC3\xFB\xB3\xC6" + kDown);
    on_column_header_clicked(list, header, 1);
    EXPECT_TRUE(header.check_sort_descending());
}

TEST(ColumnHeaderClick, TitlesOfOtherColumnsKeepTheirArrows)
{
    ResultList list;
    ColumnHeader header;
    // Titles are not reset between clicks, so column 2 keeps its down arrow after column 3 is
    // clicked.
    on_column_header_clicked(list, header, 2);
    on_column_header_clicked(list, header, 3);
    EXPECT_NE(header.title(2).find(kDown), Text::npos);
    EXPECT_NE(header.title(3).find(kDown), Text::npos);
}

TEST(ColumnHeaderClick, ColumnsThirteenFifteenAndSeventeenUseTheirSortTitles)
{
    ResultList list;
    ColumnHeader header;
    // These columns take a fixed sort title plus the arrow.
    on_column_header_clicked(list, header, 13);
    on_column_header_clicked(list, header, 15);
    on_column_header_clicked(list, header, 17);
    EXPECT_EQ(header.title(13), "\xC2\xFA\xBC\xF5" + kDown);                 // 满减↓
    EXPECT_EQ(header.title(15), "\xD5\xDB\xBF\xDB" + kDown);                 // 折扣↓
    EXPECT_EQ(header.title(17), "\xB5\xB1\xB5\xB1\xB4\xD9\xCF\xFA" + kDown); // 当当促销↓
}

TEST(ValueSort, NearlyEqualNumbersAreEqual)
{
    // 1.00000001 differs from 1 by 1e-8 and compares as equal (0). 1.0000002 differs from 1.0 by
    // 2e-7 and compares as greater (1).
    EXPECT_EQ(compare_number_keys(text_to_number("1.00000001"), text_to_number("1")), 0);
    EXPECT_EQ(compare_number_keys(1.0000002, 1.0), 1);
}

TEST(ValueSort, KeysAreTrimmedOfBothKindsOfSpace)
{
    // ASCII spaces and the two-byte A1 A1 pair are trimmed from both ends, while inner spaces
    // stay. Text made only of spaces trims to empty.
    EXPECT_EQ(trimmed_key("  a b \xA1\xA1"), "a b");
    EXPECT_EQ(trimmed_key("\xA1\xA1"
                          "x"),
              "x");
    EXPECT_EQ(trimmed_key("   "), "");
    // B0 A1 is one character; the A1 A1 that follows its first byte is no space.
    EXPECT_EQ(trimmed_key("\xB0\xA1\xA1"), "\xB0\xA1\xA1");
    // Here the last A1 A1 pair starts on a character boundary, so it is trimmed.
    EXPECT_EQ(trimmed_key("\xB0\xA1\xA1\xA1"), "\xB0\xA1");
}

TEST(ValueSort, CurrentRowStaysCurrentAndIsScrolledIntoView)
{
    // Records the last current_row_changed notification and its scroll flag.
    struct Watch final : ResultListObserver {
        void current_row_changed(std::optional<std::size_t> index, bool scroll) override
        {
            last = index;
            scrolled = scroll;
        }
        std::optional<std::size_t> last;
        bool scrolled = false;
    } watch;
    ResultList list;
    fill(list, 2, {"c", "a", "b"});
    list.set_current_row(0);
    list.set_observer(&watch);
    // The current row holds "c" at index 0. After the ascending sort it sits at index 2, and the
    // list moves the current row with it and asks the observer to scroll.
    sort_rows_by_value(list, 2, KeyKind::Textual, true);
    EXPECT_EQ(list.current_row(), 2u);
    EXPECT_EQ(list.cell(2, 2), "c");
    EXPECT_EQ(watch.last, 2u);
    EXPECT_TRUE(watch.scrolled);
    // Detaches the observer before watch leaves scope.
    list.set_observer(nullptr);
}

TEST(CheckMarkSort, CurrentIndexStaysAndEveryColumnMovesWithItsRow)
{
    ResultList list;
    for (int i = 0; i < 6; ++i) {
        const Text tag = std::to_string(i);
        // Rows 2 and 5 are checked. Columns 0, 1, 16 and 17 carry the same tag, so a row whose
        // cells were moved separately would show a mismatch.
        list.append_row({{0, tag}, {1, "isbn" + tag}, {16, "s" + tag}, {17, "last" + tag}}, i % 3 == 2);
    }
    list.set_current_row(1);
    // Unlike sort_rows_by_value, this sort leaves the current index at 1. After the descending
    // sort, the two checked rows fill indexes 0 and 1.
    sort_rows_by_check_mark(list, true);
    EXPECT_EQ(list.current_row(), 1u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Text tag = list.cell(i, 0);
        EXPECT_EQ(list.cell(i, 1), "isbn" + tag);
        EXPECT_EQ(list.cell(i, 17), "last" + tag); // column 17 moves with its row too
        EXPECT_EQ(list.is_checked(i), std::stoi(tag) % 3 == 2);
    }
    EXPECT_TRUE(list.is_checked(0));
    EXPECT_TRUE(list.is_checked(1));
}

// Random tables with many ties: keys drawn from small pools.
Text random_text_key(std::mt19937 &random)
{
    // The pool mixes space-padded variants, letter-case pairs, digit strings and several two-byte
    // texts, including one with a trailing pair after a lead byte. Both trimming and byte order
    // are exercised.
    static const std::vector<Text> pool = {"",
                                           " ",
                                           "a",
                                           "a ",
                                           " a",
                                           "ab",
                                           "b",
                                           "B",
                                           "\xA1\xA1"
                                           "a",
                                           "10",
                                           "9",
                                           kHit,
                                           kMiss,
                                           kWrongLength,
                                           "\xB0\xA1",
                                           "\xB0\xA1\xA1\xA1",
                                           "\x81\x40"};
    return pool[random() % pool.size()];
}

Text random_number_key(std::mt19937 &random, bool near_ties)
{
    // The pool mixes integers, equal decimals written two ways, non-numeric and empty text, a
    // padded number, two-byte texts and exponent notation.
    static const std::vector<Text> pool = {
        "0", "1", "2", "10", "9", "-1", "1.5", "abc", "", " 3", "\xA3\xB3", "\xA3\xAD\xA3\xB1", "1e1", "12.50", "12.5"};
    // These values sit close to 1, around the comparison tolerance, so near-equal keys occur in
    // the same table.
    static const std::vector<Text> near = {"1.00000001", "1.00000008", "1.00000015", "0.99999995"};
    if (near_ties && random() % 3 == 0)
        return near[random() % near.size()];
    return pool[random() % pool.size()];
}

class SortDifferential : public testing::TestWithParam<int> {};

TEST_P(SortDifferential, ValueSortGivesTheBisectionInsertionOrder)
{
    std::mt19937 random(static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 40; ++round) {
        // The first 20 rounds draw 0 to 11 rows and the rest up to 599. n may be 0.
        const std::size_t n = random() % (round < 20 ? 12 : 600);
        const bool number = round % 2 == 0;
        const bool near_ties = round % 4 == 0;
        const bool ascending = random() % 2 == 0;
        // Even rounds sort column 6 as numbers and odd rounds sort column 2 as text. Every fourth
        // round is also an even round and adds near-tie keys.
        const int column = number ? 6 : 2;
        std::vector<Text> cells;
        for (std::size_t i = 0; i < n; ++i)
            cells.push_back(number ? random_number_key(random, near_ties) : random_text_key(random));

        ResultList list;
        fill(list, column, cells);
        sort_rows_by_value(list, column, number ? KeyKind::Number : KeyKind::Textual, ascending);

        // The reference gets the same trimmed keys and returns original row indexes in sorted
        // order. Column 1's "row<i>" tag shows where each row ended.
        std::vector<std::size_t> expected;
        if (number) {
            std::vector<double> keys;
            for (const Text &c : cells)
                keys.push_back(text_to_number(trimmed_key(c)));
            expected = test::literal_bisection_sort(keys, ascending);
        } else {
            std::vector<std::string> keys;
            for (const Text &c : cells)
                keys.emplace_back(trimmed_key(c));
            expected = test::literal_bisection_sort(keys, ascending);
        }
        ASSERT_EQ(list.size(), n);
        for (std::size_t p = 0; p < n; ++p)
            ASSERT_EQ(list.cell(p, 1), "row" + std::to_string(expected[p]))
                << "round " << round << " n " << n << " position " << p << " ascending " << ascending
                << testing::PrintToString(cells);
    }
}

TEST_P(SortDifferential, CheckMarkSortGivesTheShellSortOrder)
{
    std::mt19937 random(static_cast<unsigned>(GetParam()) + 1000);
    for (int round = 0; round < 30; ++round) {
        const std::size_t n = random() % (round < 15 ? 20 : 3000);
        const bool descending = random() % 2 == 0;
        // Density 0 to 4 checks each row with probability density/5, from none up to 80%.
        const unsigned density = random() % 5;
        ResultList list;
        std::vector<test::CheckRecord> records;
        for (std::size_t i = 0; i < n; ++i) {
            const bool mark = random() % 5 < density;
            list.append_row({{0, std::to_string(i)}, {16, "c16-" + std::to_string(i)}}, mark);
            // The reference record's key is 1.0 for checked and 0.0 for unchecked, and it carries
            // column 0 and column 16 texts.
            records.push_back({mark ? 1.0 : 0.0, {std::to_string(i), "c16-" + std::to_string(i)}});
        }
        sort_rows_by_check_mark(list, descending);
        test::literal_shell_sort(records, descending);
        for (std::size_t p = 0; p < n; ++p) {
            ASSERT_EQ(list.cell(p, 0), records[p].texts[0]) << "round " << round << " position " << p;
            ASSERT_EQ(list.cell(p, 16), records[p].texts[1]);
            ASSERT_EQ(list.is_checked(p), records[p].key == 1.0);
        }
    }
}

// Seeds 1 through 8. The check-mark test offsets each seed by 1000.
INSTANTIATE_TEST_SUITE_P(Seeds, SortDifferential, testing::Range(1, 9));

TEST(ValueSortOrder, LargeTablesWithFewDistinctKeysMatchTheLiteralInsertion)
{
    std::mt19937 random(7);
    // 20000 keys drawn from 1, 2, 7 or 100 distinct values. bisection_insertion_order must match
    // the literal insertion index for index, equal keys included.
    for (const std::size_t distinct : {1u, 2u, 7u, 100u}) {
        std::vector<double> keys(20000);
        for (double &k : keys)
            k = static_cast<double>(random() % distinct);
        const std::vector<std::uint32_t> fast = bisection_insertion_order(std::span<const double>(keys));
        const std::vector<std::size_t> literal = test::literal_bisection_sort(keys, true);
        ASSERT_EQ(fast.size(), literal.size());
        for (std::size_t p = 0; p < fast.size(); ++p)
            ASSERT_EQ(fast[p], literal[p]) << "distinct " << distinct << " position " << p;
    }
}

} // namespace
} // namespace lorvane
