/*
 * Fills a table of libgd function pointers: taken straight from the linked library, or looked up
 * by name in libgd.so.3 when it is loaded at run time. gd() builds the table once and hands every
 * caller the same one.
 */
#include "platform/gd_library.h"

#include "platform/shared_library.h"

#include <optional>

namespace lorvane::platform {
namespace {

#if defined(LORVANE_GD_LINKED)

std::optional<GdFunctions> functions()
{
    GdFunctions table;
#define LORVANE_GD_TAKE(name) table.name = &::name;
    LORVANE_GD_FUNCTIONS(LORVANE_GD_TAKE)
#undef LORVANE_GD_TAKE
    return table;
}

#else

// The soname of Debian's libgd3 (libgd 2.x).
constexpr const char *kGdLibrary = "libgd.so.3";

std::optional<GdFunctions> functions()
{
    void *library = load_library(kGdLibrary);
    if (library == nullptr) {
        return std::nullopt;
    }
    GdFunctions table;
    bool complete = true;
#define LORVANE_GD_LOAD(name)                                                                                          \
    table.name = reinterpret_cast<decltype(&::name)>(library_symbol(library, #name));                                  \
    complete = complete && table.name != nullptr;
    LORVANE_GD_FUNCTIONS(LORVANE_GD_LOAD)
#undef LORVANE_GD_LOAD
    if (!complete) {
        return std::nullopt;
    }
    return table;
}

#endif

} // namespace

const GdFunctions *gd()
{
    // The first caller initialises it, once and thread-safely; a failed load stays cached as
    // nullopt and is never tried again.
    static const std::optional<GdFunctions> table = functions();
    return table ? &*table : nullptr;
}

} // namespace lorvane::platform
