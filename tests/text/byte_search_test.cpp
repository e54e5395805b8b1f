/*
 * Runs find_bytes and find_bytes_narrow, each taking haystack, needle and start like
 * std::string_view::find, through the same two tests: a random comparison against
 * string_view::find and a marker at the end of a long text. Each test is instantiated once per
 * function, named "best" and "narrow".
 */
#include <gtest/gtest.h>

#include <random>

#include "text/byte_search.h"

namespace lorvane {
namespace {

using Search = std::size_t (*)(std::string_view, std::string_view, std::size_t);

class FindBytes : public testing::TestWithParam<Search> {};

// Texts over a small alphabet, so that partial matches, matches across vector boundaries and
// matches at the very end are frequent; every answer is checked against std::string_view::find.
TEST_P(FindBytes, AgreesWithAPlainSearch)
{
    const Search search = GetParam();
    // A fixed seed makes failures repeat; indices 0 to 2 into "ab\0" pick 'a', 'b' or a zero byte.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> letter(0, 2);
    auto text_of = [&](std::size_t size) {
        std::string text(size, 'a');
        for (char &c : text)
            c = static_cast<char>("ab\0"[letter(random)]);
        return text;
    };
    for (std::size_t size = 0; size < 150; ++size) {
        const std::string haystack = text_of(size);
        for (std::size_t needle_size = 0; needle_size < 8; ++needle_size) {
            const std::string needle = text_of(needle_size);
            // Start positions include the end and one past it: an empty needle searched from size
            // gives size, and from size + 1 gives npos.
            for (const std::size_t from : {std::size_t{0}, std::size_t{1}, size / 2, size, size + 1}) {
                ASSERT_EQ(search(haystack, needle, from), std::string_view(haystack).find(needle, from))
                    << "size " << size << " needle " << needle_size << " from " << from;
            }
        }
    }
}

TEST_P(FindBytes, FindsAMarkerAtTheEndOfALongText)
{
    // The marker starts right after 100000 bytes, at index 100000.
    std::string text(100000, 'x');
    text += "<marc>";
    EXPECT_EQ(GetParam()(text, "<marc>", 0), 100000u);
    // The text ends with the marker, so a needle one byte longer is not found.
    EXPECT_EQ(GetParam()(text, "<marc>x", 0), std::string_view::npos);
}

INSTANTIATE_TEST_SUITE_P(Paths, FindBytes, testing::Values(&find_bytes, &find_bytes_narrow),
                         [](const testing::TestParamInfo<Search> &p) { return p.index == 0 ? "best" : "narrow"; });

} // namespace
} // namespace lorvane
