// The value sort (a text and a number column with many ties) and the check-mark sort on
// 100,000 rows, against std::stable_sort on the same keys.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "paired.h"
#include "support/figure.h"
#include "worklist/column_sort.h"
#include "worklist/sort_order.h"
#include "worklist/text_number.h"

using namespace lorvane;

namespace {

constexpr int kRows = 100'000;
constexpr int kRepeats = 9;

// Holds the generated column values once, so every round fills its list from identical data.
struct Table {
    std::vector<Text> texts;   // column 2
    std::vector<Text> numbers; // column 6
    std::vector<bool> marks;
};

Table make_table()
{
    // The fixed seed gives the same table on every run.
    std::mt19937 random(2024);
    const std::vector<Text> words = {"\xC3\xFC\xD6\xD0",
                                     "\xCE\xB4\xC3\xFC\xD6\xD0",
                                     "\xD3\xD0\xBB\xF5",
                                     "",
                                     "abc",
                                     "abd",
                                     "\xCE\xDE\xBB\xF5",
                                     "10",
                                     "9",
                                     "x y"};
    Table table;
    for (int i = 0; i < kRows; ++i) {
        // Ten words times suffixes 0 to 299 give at most 3000 distinct texts over 100,000 rows, so
        // there are many ties.
        table.texts.push_back(words[random() % words.size()] + std::to_string(random() % 300));
        // Values look like "137.50": 500 integer parts times fractions 0, 25, 50 or 75 give at
        // most 2000 distinct numbers.
        table.numbers.push_back(std::to_string(random() % 500) + "." + std::to_string(random() % 4 * 25));
        // About one row in three is marked.
        table.marks.push_back(random() % 3 == 0);
    }
    return table;
}

void fill(ResultList &list, const Table &table)
{
    // Cleared so each call starts from an empty list rather than appending to the previous fill.
    list.clear();
    for (int i = 0; i < kRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        list.append_row({{1, std::to_string(i)}, {2, table.texts[k]}, {6, table.numbers[k]}}, table.marks[k]);
    }
}

// The time of `work` on a freshly filled list.
template <class Work>
double on_fresh_list(const Table &table, Work work)
{
    ResultList list;
    fill(list, table);
    // Only the work is timed; filling the list is not.
    return bench::seconds_of([&] { work(list); });
}

// The time of std::stable_sort on (key, row) pairs.
template <class Key, class Less>
double stable_sort_time(const std::vector<Key> &keys, Less less)
{
    // Each key is paired with its row index, as a row sort would carry. The comparator looks only
    // at the keys, so the stable sort keeps tied keys in row order.
    std::vector<std::pair<Key, std::uint32_t>> items;
    items.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        items.emplace_back(keys[i], static_cast<std::uint32_t>(i));
    return bench::seconds_of([&] {
        std::stable_sort(items.begin(), items.end(),
                         [&less](const auto &a, const auto &b) { return less(a.first, b.first); });
    });
}

} // namespace

int main()
{
    const Table table = make_table();

    std::vector<Text> text_keys;
    std::vector<double> number_keys;
    for (int i = 0; i < kRows; ++i) {
        // Keys are derived here, outside the timing, so the baseline pays no trimming or number
        // parsing.
        text_keys.emplace_back(trimmed_key(table.texts[static_cast<std::size_t>(i)]));
        number_keys.push_back(text_to_number(trimmed_key(table.numbers[static_cast<std::size_t>(i)])));
    }
    // Copied into ints so that stable_sort moves plain values instead of vector<bool> bit proxies.
    const std::vector<int> mark_keys(table.marks.begin(), table.marks.end());

    const bench::PairedTimes value = bench::best_of_paired(
        [&] {
            return on_fresh_list(table, [](ResultList &list) {
                sort_rows_by_value(list, 2, KeyKind::Textual, true);
                sort_rows_by_value(list, 6, KeyKind::Number, false);
            });
        },
        [&] {
            // The baseline matches the two passes above with two separate stable sorts of the same
            // columns, and their times are added.
            return stable_sort_time(text_keys, [](const Text &a, const Text &b) { return a < b; }) +
                   stable_sort_time(number_keys, [](double a, double b) { return a < b; });
        },
        kRepeats);
    const bench::PairedTimes check = bench::best_of_paired(
        [&] { return on_fresh_list(table, [](ResultList &list) { sort_rows_by_check_mark(list, true); }); },
        [&] { return stable_sort_time(mark_keys, [](int a, int b) { return a > b; }); }, kRepeats);

    std::printf("value sort %.2f ms vs stable_sort %.2f ms; check sort %.2f ms vs stable_sort %.2f ms\n",
                value.ours * 1e3, value.baseline * 1e3, check.ours * 1e3, check.baseline * 1e3);
    // Each figure is the list sort's best time divided by the stable_sort best time.
    bench::print_figure("sort_value_vs_stable_sort", value.ratio(), "<=", 2);
    bench::print_figure("sort_check_vs_stable_sort", check.ratio(), "<=", 2);
    return 0;
}
