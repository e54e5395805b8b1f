#include "worklist/sort_order.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <utility>

#include "text/text.h"

namespace lorvane {
namespace {

// Counts per position with prefix sums, 1-based inside the span it is given.
class Fenwick {
public:
    explicit Fenwick(std::span<std::uint32_t> tree) : tree_(tree) {}

    // Every position holds 1.
    void fill_ones()
    {
        for (std::size_t k = 1; k <= tree_.size(); ++k)
            tree_[k - 1] = static_cast<std::uint32_t>(k & (~k + 1));
    }
    void add(std::size_t position, std::int32_t delta) // position from 1
    {
        for (std::size_t k = position; k <= tree_.size(); k += k & (~k + 1))
            tree_[k - 1] = static_cast<std::uint32_t>(static_cast<std::int64_t>(tree_[k - 1]) + delta);
    }
    std::uint32_t prefix(std::size_t count) const // sum of positions 1..count
    {
        std::uint32_t sum = 0;
        for (std::size_t k = count; k > 0; k -= k & (~k + 1))
            sum += tree_[k - 1];
        return sum;
    }
    // The smallest position whose prefix sum reaches `rank` (rank from 1).
    std::size_t find(std::uint32_t rank) const
    {
        std::size_t position = 0;
        for (std::size_t step = std::bit_floor(tree_.size()); step > 0; step >>= 1) {
            const std::size_t next = position + step;
            if (next <= tree_.size() && tree_[next - 1] < rank) {
                position = next;
                rank -= tree_[next - 1];
            }
        }
        return position + 1;
    }

private:
    std::span<std::uint32_t> tree_;
};

// Where the bisection puts a new key among m sorted entries of which `less` are smaller and
// `equal` are equal: the 0-based index it gets.
std::size_t bisection_place(std::size_t less, std::size_t equal, std::size_t m)
{
    const std::size_t greater = m - less - equal;
    if (m == 0 || greater == 0)
        return m; // not below the last entry: appended
    if (less == 0)
        return 0; // not above the first entry: put first
    std::size_t lo = 1;
    std::size_t hi = m;
    while (lo < hi - 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (mid - less - 1 < equal) // less < mid <= less + equal: met an equal key
            return mid;             // directly after entry mid
        // Entry mid is smaller (go right) or larger (go left): which one cannot be predicted,
        // so it is chosen with a mask rather than a jump.
        const std::size_t right = std::size_t{0} - static_cast<std::size_t>(mid <= less); // all ones or zero
        lo = (mid & right) | (lo & ~right);
        hi = (hi & right) | (mid & ~right);
    }
    return lo; // directly after entry lo
}

// The exact order when "equal" is an equivalence: `group[i]` numbers the key of element i among
// the distinct keys in ascending order. The sequence then stays sorted by group, and each
// element's place among the equal keys already in it follows from the counts alone (how many
// smaller and equal keys came before it). Small groups are built by inserting at those places;
// large ones are resolved offline, from the last insertion back to the first.
std::vector<std::uint32_t> order_from_groups(const std::vector<std::uint32_t> &group, std::size_t group_count)
{
    constexpr std::uint32_t kSmallGroup = 64;
    const std::size_t n = group.size();
    std::vector<std::uint32_t> group_size(group_count, 0);
    for (const std::uint32_t g : group)
        ++group_size[g];
    std::vector<std::uint32_t> group_start(group_count, 0);
    bool any_large = false;
    for (std::size_t g = 0; g < group_count; ++g) {
        if (g > 0)
            group_start[g] = group_start[g - 1] + group_size[g - 1];
        any_large = any_large || group_size[g] > kSmallGroup;
    }

    std::vector<std::uint32_t> order(n);
    std::vector<std::uint32_t> offset(any_large ? n : 0); // place within a large group when inserted
    {
        std::vector<std::uint32_t> tree(group_count, 0);
        Fenwick smaller(tree);
        std::vector<std::uint32_t> seen(group_count, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t g = group[i];
            const std::uint32_t equal = seen[g];
            std::uint32_t place = 0;
            if (equal != 0) {
                const std::uint32_t less = smaller.prefix(g);
                place = static_cast<std::uint32_t>(bisection_place(less, equal, i) - less);
            }
            smaller.add(g + 1, 1);
            ++seen[g];
            if (group_size[g] <= kSmallGroup) {
                std::uint32_t *members = order.data() + group_start[g];
                for (std::uint32_t k = equal; k > place; --k)
                    members[k] = members[k - 1];
                members[place] = static_cast<std::uint32_t>(i);
            } else {
                offset[i] = place;
            }
        }
    }
    if (!any_large)
        return order;

    std::vector<std::uint32_t> free_slots(n);
    for (std::size_t g = 0; g < group_count; ++g) {
        if (group_size[g] > kSmallGroup)
            Fenwick(std::span<std::uint32_t>(free_slots).subspan(group_start[g], group_size[g])).fill_ones();
    }
    for (std::size_t i = n; i-- > 0;) {
        const std::uint32_t g = group[i];
        if (group_size[g] <= kSmallGroup)
            continue;
        Fenwick slots(std::span<std::uint32_t>(free_slots).subspan(group_start[g], group_size[g]));
        const std::size_t slot = slots.find(offset[i] + 1);
        slots.add(slot, -1);
        order[group_start[g] + slot - 1] = static_cast<std::uint32_t>(i);
    }
    return order;
}

// Groups `keys` by equality after an unstable sort; returns false when two distinct keys compare
// equal, which makes the grouping meaningless.
template <class Key, class Compare>
bool group_keys(std::span<const Key> keys, Compare compare, std::vector<std::uint32_t> &group, std::size_t &group_count)
{
    const std::size_t n = keys.size();
    std::vector<std::pair<Key, std::uint32_t>> sorted;
    sorted.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        sorted.emplace_back(keys[i], static_cast<std::uint32_t>(i));
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    group.assign(n, 0);
    group_count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0 || !(sorted[i].first == sorted[i - 1].first)) {
            if (i != 0 && compare(sorted[i - 1].first, sorted[i].first) == 0)
                return false;
            ++group_count;
        }
        group[sorted[i].second] = static_cast<std::uint32_t>(group_count - 1);
    }
    return true;
}

// The bisection insertion itself, over a sequence that allows access and insertion by
// position in O(log n) (a treap keyed by position); used when "equal" is not transitive.
class PositionTreap {
public:
    explicit PositionTreap(std::size_t capacity) : nodes_(capacity + 1) {}

    std::size_t size() const { return nodes_[root_].size; }
    std::uint32_t at(std::size_t position) const
    {
        std::uint32_t t = root_;
        for (;;) {
            const std::size_t left = nodes_[nodes_[t].left].size;
            if (position < left) {
                t = nodes_[t].left;
            } else if (position == left) {
                return t - 1;
            } else {
                position -= left + 1;
                t = nodes_[t].right;
            }
        }
    }
    void insert(std::size_t position, std::uint32_t element)
    {
        const std::uint32_t node = element + 1;
        nodes_[node] = {0, 0, 1, static_cast<std::uint32_t>(random_())};
        auto [left, right] = split(root_, position);
        root_ = merge(merge(left, node), right);
    }
    void in_order(std::vector<std::uint32_t> &out) const
    {
        std::vector<std::uint32_t> stack;
        std::uint32_t t = root_;
        while (t != 0 || !stack.empty()) {
            while (t != 0) {
                stack.push_back(t);
                t = nodes_[t].left;
            }
            t = stack.back();
            stack.pop_back();
            out.push_back(t - 1);
            t = nodes_[t].right;
        }
    }

private:
    struct Node {
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        std::uint32_t size = 0;
        std::uint32_t priority = 0;
    };
    void update(std::uint32_t t) { nodes_[t].size = nodes_[nodes_[t].left].size + nodes_[nodes_[t].right].size + 1; }
    // The first `count` entries of `t`, and the rest.
    std::pair<std::uint32_t, std::uint32_t> split(std::uint32_t t, std::size_t count)
    {
        if (t == 0)
            return {0, 0};
        const std::size_t left = nodes_[nodes_[t].left].size;
        if (count <= left) {
            auto [a, b] = split(nodes_[t].left, count);
            nodes_[t].left = b;
            update(t);
            return {a, t};
        }
        auto [a, b] = split(nodes_[t].right, count - left - 1);
        nodes_[t].right = a;
        update(t);
        return {t, b};
    }
    std::uint32_t merge(std::uint32_t a, std::uint32_t b)
    {
        if (a == 0 || b == 0)
            return a + b;
        if (nodes_[a].priority > nodes_[b].priority) {
            nodes_[a].right = merge(nodes_[a].right, b);
            update(a);
            return a;
        }
        nodes_[b].left = merge(a, nodes_[b].left);
        update(b);
        return b;
    }

    std::vector<Node> nodes_; // node e + 1 holds element e; node 0 is the empty tree
    std::uint32_t root_ = 0;
    std::minstd_rand random_{20241001};
};

template <class Key, class Compare>
std::vector<std::uint32_t> literal_bisection_order(std::span<const Key> keys, Compare compare)
{
    PositionTreap sequence(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Key &k = keys[i];
        const std::size_t m = sequence.size();
        std::size_t place = 0;
        if (m == 0 || compare(k, keys[sequence.at(m - 1)]) >= 0) {
            place = m;
        } else if (compare(k, keys[sequence.at(0)]) <= 0) {
            place = 0;
        } else {
            std::size_t lo = 1;
            std::size_t hi = m;
            while (lo < hi - 1) {
                const std::size_t mid = (lo + hi) / 2;
                const int c = compare(k, keys[sequence.at(mid - 1)]);
                if (c == 0) {
                    lo = mid;
                    break;
                }
                if (c < 0)
                    hi = mid;
                else
                    lo = mid;
            }
            place = lo;
        }
        sequence.insert(place, static_cast<std::uint32_t>(i));
    }
    std::vector<std::uint32_t> order;
    order.reserve(keys.size());
    sequence.in_order(order);
    return order;
}

} // namespace

int compare_number_keys(double a, double b)
{
    if (a == b || std::fabs(a - b) <= kNumberEpsilon)
        return 0;
    return a < b ? -1 : 1;
}

int compare_text_keys(std::string_view a, std::string_view b)
{
    const int c = a.compare(b); // char_traits<char> compares bytes as unsigned
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::vector<std::uint32_t> bisection_insertion_order(std::span<const double> keys)
{
    std::vector<std::uint32_t> group;
    std::size_t group_count = 0;
    if (group_keys(keys, compare_number_keys, group, group_count))
        return order_from_groups(group, group_count);
    return literal_bisection_order(keys, compare_number_keys);
}

std::vector<std::uint32_t> bisection_insertion_order(std::span<const std::string_view> keys)
{
    // Text equality is an equivalence, so the groups are exact. The keys are sorted by their
    // first eight bytes as one big-endian number first (the bytes' unsigned order), and only
    // equal prefixes compare the whole text.
    struct Entry {
        std::uint64_t prefix;
        std::string_view key;
        std::uint32_t index;
    };
    const std::size_t n = keys.size();
    std::vector<Entry> sorted(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t prefix = 0;
        const std::size_t take = std::min<std::size_t>(keys[i].size(), 8);
        for (std::size_t b = 0; b < 8; ++b)
            prefix = (prefix << 8) | (b < take ? static_cast<unsigned char>(keys[i][b]) : 0u);
        sorted[i] = {prefix, keys[i], static_cast<std::uint32_t>(i)};
    }
    // With equal prefixes, two keys of at most eight bytes differ only in length (the shorter is
    // the other's prefix, padded with zero bytes).
    const auto less = [](const Entry &a, const Entry &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if (a.key.size() <= 8 && b.key.size() <= 8)
            return a.key.size() < b.key.size();
        return a.key < b.key;
    };
    std::sort(sorted.begin(), sorted.end(), less);
    std::vector<std::uint32_t> group(n);
    std::size_t group_count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0 || less(sorted[i - 1], sorted[i]))
            ++group_count;
        group[sorted[i].index] = static_cast<std::uint32_t>(group_count - 1);
    }
    return order_from_groups(group, group_count);
}

std::vector<std::uint32_t> check_mark_shell_order(std::span<const std::uint8_t> marks, bool descending)
{
    // The Shell sort of the records R[1..n] (here 0-based) with gaps h = 3h + 1 below n. Only
    // an out-of-order pair moves, and with marks 0 and 1 that is a row that belongs in front
    // (checked when descending) standing behind one that does not; its insertion is written
    // as a shift instead of a chain of exchanges, which ends in the same place.
    const std::size_t n = marks.size();
    constexpr std::uint32_t kFront = 0x80000000u;
    std::vector<std::uint32_t> records(n);
    for (std::size_t i = 0; i < n; ++i)
        records[i] = static_cast<std::uint32_t>(i) | ((marks[i] != 0) == descending ? kFront : 0);
    std::size_t h = 0;
    while (h <= n)
        h = 3 * h + 1;
    for (h = (h - 1) / 3; h > 0; h = (h - 1) / 3) {
        for (std::size_t i = h; i < n; ++i) {
            const std::uint32_t t = records[i];
            if ((t & kFront) == 0)
                continue;
            std::size_t j = i;
            while (j >= h && (records[j - h] & kFront) == 0) {
                records[j] = records[j - h];
                j -= h;
            }
            records[j] = t;
        }
    }
    for (std::uint32_t &r : records)
        r &= ~kFront;
    return records;
}

std::string_view trimmed_key(std::string_view cell)
{
    std::size_t begin = 0;
    std::size_t end = 0; // end of the last character that is no space
    bool leading = true;
    for (std::size_t pos = 0; pos < cell.size();) {
        const std::size_t n = gbk_char_length(cell, pos);
        const bool space = (n == 1 && cell[pos] == ' ') || (n == 2 && cell.substr(pos, 2) == kIdeographicSpace);
        if (leading && space) {
            begin = pos + n;
        } else if (!space) {
            leading = false;
            end = pos + n;
        }
        pos += n;
    }
    return end > begin ? cell.substr(begin, end - begin) : std::string_view();
}

} // namespace lorvane
