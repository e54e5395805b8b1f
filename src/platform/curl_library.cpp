/*
 * Fills the CurlFunctions table once. Linked builds take each function's address directly. Other
 * builds load libcurl at run time and look up every listed symbol, rejecting the whole table if
 * one is missing.
 */
#include "platform/curl_library.h"

#include "platform/shared_library.h"

#include <optional>

namespace lorvane::platform {
namespace {

#if defined(LORVANE_CURL_LINKED)

std::optional<CurlFunctions> functions()
{
    CurlFunctions table;
// Each entry of LORVANE_CURL_FUNCTIONS expands to one assignment, so the table never needs a
// second list kept in step.
#define LORVANE_CURL_TAKE(name) table.name = &::name;
    LORVANE_CURL_FUNCTIONS(LORVANE_CURL_TAKE)
#undef LORVANE_CURL_TAKE
    return table;
}

#else

// The soname of libcurl 7 and 8 (Debian's libcurl4).
constexpr const char *kCurlLibrary = "libcurl.so.4";

std::optional<CurlFunctions> functions()
{
    void *library = load_library(kCurlLibrary);
    if (library == nullptr) {
        return std::nullopt;
    }
    CurlFunctions table;
    bool complete = true;
// One missing symbol clears complete, and the partly filled table is then discarded.
#define LORVANE_CURL_LOAD(name)                                                                                        \
    table.name = reinterpret_cast<decltype(&::name)>(library_symbol(library, #name));                                  \
    complete = complete && table.name != nullptr;
    LORVANE_CURL_FUNCTIONS(LORVANE_CURL_LOAD)
#undef LORVANE_CURL_LOAD
    if (!complete) {
        return std::nullopt;
    }
    return table;
}

#endif

} // namespace

const CurlFunctions *curl()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together, so libcurl is loaded at most once. A failure is kept as well and is never retried.
    static const std::optional<CurlFunctions> table = functions();
    return table ? &*table : nullptr;
}

} // namespace lorvane::platform
