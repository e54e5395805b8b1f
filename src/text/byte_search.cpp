#include "text/byte_search.h"

#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define LORVANE_X86_SEARCH 1
#endif

namespace lorvane {
namespace {

// Compares the first and the last byte of the needle with a whole vector of positions at once
// and verifies the rest only where both agree (W. Muła, "SIMD-friendly algorithms for substring
// searching"). Replies and records rarely hold a marker's first and last byte at the right
// distance, so almost every vector is dismissed after two comparisons.
#ifdef LORVANE_X86_SEARCH

bool rest_matches(const char *candidate, std::string_view needle)
{
    return std::memcmp(candidate + 1, needle.data() + 1, needle.size() - 2) == 0;
}

// The first position of a vector block starting at `block` whose bit is set in `mask` and
// where the whole needle matches; npos when none does.
std::size_t first_candidate(const char *h, std::size_t block, unsigned mask, std::string_view needle)
{
    while (mask != 0) {
        const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
        if (rest_matches(h + block + bit, needle))
            return block + bit;
        mask &= mask - 1;
    }
    return std::string_view::npos;
}

// Positions [from, last_start] are searched; `last_start` + needle.size() <= haystack size.
// Returns the position found or the first position not yet searched (through `next`).
std::size_t search_sse2(const char *h, std::size_t from, std::size_t last_start, std::string_view needle,
                        std::size_t &next)
{
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    const std::size_t span = needle.size() - 1;
    std::size_t i = from;
    for (; i + 15 <= last_start; i += 16) {
        const __m128i block_first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i block_last = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + span));
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, block_first), _mm_cmpeq_epi8(last, block_last))));
        if (const std::size_t found = first_candidate(h, i, mask, needle); found != std::string_view::npos)
            return found;
    }
    next = i;
    return std::string_view::npos;
}

__attribute__((target("avx2"))) std::size_t search_avx2(const char *h, std::size_t from, std::size_t last_start,
                                                        std::string_view needle, std::size_t &next)
{
    const __m256i first = _mm256_set1_epi8(needle.front());
    const __m256i last = _mm256_set1_epi8(needle.back());
    const std::size_t span = needle.size() - 1;
    std::size_t i = from;
    for (; i + 31 <= last_start; i += 32) {
        const __m256i block_first = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + i));
        const __m256i block_last = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + i + span));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(first, block_first), _mm256_cmpeq_epi8(last, block_last))));
        if (const std::size_t found = first_candidate(h, i, mask, needle); found != std::string_view::npos)
            return found;
    }
    next = i;
    return std::string_view::npos;
}

bool has_avx2()
{
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}

#endif

} // namespace

namespace {

std::size_t find_bytes_with(std::string_view haystack, std::string_view needle, std::size_t from, bool wide)
{
    if (from > haystack.size() || needle.size() > haystack.size() - from)
        return std::string_view::npos;
    if (needle.empty())
        return from;
    if (needle.size() == 1) {
        const void *hit = std::memchr(haystack.data() + from, needle.front(), haystack.size() - from);
        return hit ? static_cast<std::size_t>(static_cast<const char *>(hit) - haystack.data())
                   : std::string_view::npos;
    }
#ifdef LORVANE_X86_SEARCH
    const std::size_t last_start = haystack.size() - needle.size();
    std::size_t next = from;
    const std::size_t found = wide ? search_avx2(haystack.data(), from, last_start, needle, next)
                                   : search_sse2(haystack.data(), from, last_start, needle, next);
    if (found != std::string_view::npos)
        return found;
    from = next;
#else
    (void)wide;
#endif
    return haystack.find(needle, from);
}

} // namespace

std::size_t find_bytes(std::string_view haystack, std::string_view needle, std::size_t from)
{
#ifdef LORVANE_X86_SEARCH
    return find_bytes_with(haystack, needle, from, has_avx2());
#else
    return find_bytes_with(haystack, needle, from, false);
#endif
}

std::size_t find_bytes_narrow(std::string_view haystack, std::string_view needle, std::size_t from)
{
    return find_bytes_with(haystack, needle, from, false);
}

} // namespace lorvane
