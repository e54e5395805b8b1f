#pragma once
// The two column sorts written out step by step, as plainly as possible: insertion into an
// array at a place found by bisection, and the Shell sort of snapshot records. The tests hold
// the fast implementations against these.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace lorvane::test {

inline int literal_compare(double a, double b)
{
    if (a == b || std::fabs(a - b) <= 0.0000001)
        return 0;
    return a < b ? -1 : 1;
}

inline int literal_compare(const std::string &a, const std::string &b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Returns the row indices in the order of S (ascending), or reversed when descending.
template <class Key>
std::vector<std::size_t> literal_bisection_sort(const std::vector<Key> &keys, bool ascending)
{
    struct Entry {
        Key key;
        std::size_t row;
    };
    std::vector<Entry> s; // entries 1..m of the sequence are s[0..m-1]
    for (std::size_t row = 0; row < keys.size(); ++row) {
        const Key &k = keys[row];
        const std::size_t m = s.size();
        if (m == 0 || literal_compare(k, s[m - 1].key) >= 0) {
            s.push_back({k, row});
        } else if (literal_compare(k, s[0].key) <= 0) {
            s.insert(s.begin(), {k, row});
        } else {
            std::size_t lo = 1;
            std::size_t hi = m;
            while (lo < hi - 1) {
                const std::size_t mid = (lo + hi) / 2;
                const int c = literal_compare(k, s[mid - 1].key);
                if (c == 0) {
                    lo = mid;
                    break;
                }
                if (c < 0)
                    hi = mid;
                else
                    lo = mid;
            }
            s.insert(s.begin() + static_cast<std::ptrdiff_t>(lo), {k, row}); // directly after entry lo
        }
    }
    std::vector<std::size_t> order;
    for (const Entry &e : s)
        order.push_back(e.row);
    if (!ascending)
        std::reverse(order.begin(), order.end());
    return order;
}

// A snapshot record of the check-mark sort: the mark as the key and the texts of the columns.
struct CheckRecord {
    double key = 0;
    std::vector<std::string> texts;
};

// Sorts R[1..n] (records[0..n-1]) by the Shell sort with gaps h = 3h + 1, exchanging neighbours.
inline void literal_shell_sort(std::vector<CheckRecord> &records, bool descending)
{
    const std::size_t n = records.size();
    auto r = [&records](std::size_t i) -> CheckRecord & { return records[i - 1]; };
    std::size_t h = 0;
    while (h <= n)
        h = 3 * h + 1;
    while (h > 0) {
        for (std::size_t i = h; i <= n; ++i) {
            const double t = r(i).key;
            long long j = static_cast<long long>(i) - static_cast<long long>(h);
            while (j >= 1) {
                const double d = r(static_cast<std::size_t>(j)).key - t;
                const bool out_of_order = descending ? d < -0.0000001 : d > 0.0000001;
                if (!out_of_order)
                    break;
                std::swap(r(static_cast<std::size_t>(j) + h), r(static_cast<std::size_t>(j)));
                j -= static_cast<long long>(h);
            }
        }
        h = (h - 1) / 3;
    }
}

} // namespace lorvane::test
