/*
 * Fills one table with the YAZ and libxml2 functions the program calls: taken straight from the
 * linked libraries, or looked up in the two libraries loaded by name. yaz() builds the table once,
 * thread-safely, and returns the same table, or nullptr, to every caller.
 */
#include "platform/yaz_library.h"

#include "platform/shared_library.h"

namespace lorvane::platform {

#if defined(LORVANE_YAZ_LINKED)

std::optional<YazFunctions> load_yaz(const char *, const char *)
{
    YazFunctions table;
#define LORVANE_YAZ_TAKE(name) table.name = &::name;
    LORVANE_YAZ_FUNCTIONS(LORVANE_YAZ_TAKE)
    LORVANE_XML_FUNCTIONS(LORVANE_YAZ_TAKE)
#undef LORVANE_YAZ_TAKE
    return table;
}

#else

std::optional<YazFunctions> load_yaz(const char *yaz_library, const char *xml_library)
{
    // YAZ first: it brings its libxml2 along, which the second load then finds.
    void *yaz = load_library(yaz_library);
    // libxml2 is tried only when YAZ loaded; a failure to load either gives nullopt.
    void *xml = yaz != nullptr ? load_library(xml_library) : nullptr;
    if (xml == nullptr) {
        return std::nullopt;
    }
    YazFunctions table;
    bool complete = true;
#define LORVANE_YAZ_LOAD(library, name)                                                                                \
    table.name = reinterpret_cast<decltype(&::name)>(library_symbol(library, #name));                                  \
    complete = complete && table.name != nullptr;
// Each list's symbols are looked up only in its own library, and a single missing symbol leaves
// the whole table unused.
#define LORVANE_YAZ_FROM_YAZ(name) LORVANE_YAZ_LOAD(yaz, name)
#define LORVANE_YAZ_FROM_XML(name) LORVANE_YAZ_LOAD(xml, name)
    LORVANE_YAZ_FUNCTIONS(LORVANE_YAZ_FROM_YAZ)
    LORVANE_XML_FUNCTIONS(LORVANE_YAZ_FROM_XML)
#undef LORVANE_YAZ_FROM_XML
#undef LORVANE_YAZ_FROM_YAZ
#undef LORVANE_YAZ_LOAD
    if (!complete) {
        return std::nullopt;
    }
    return table;
}

#endif

const YazFunctions *yaz()
{
    static const std::optional<YazFunctions> table = load_yaz(kYazLibrary, kXmlLibrary);
    return table ? &*table : nullptr;
}

} // namespace lorvane::platform
