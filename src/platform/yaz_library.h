#pragma once
// YAZ (Z39.50 and SRU targets, MARC-8) and the part of libxml2 the program calls itself (SRU's
// MARCXML), used only when a target is asked or a MARC-8 text is read. On Linux they are loaded
// on their first use instead of being linked: linked, YAZ was loaded with everything it pulls in
// (libxslt, libexslt, libgcrypt, GnuTLS, ICU, …) at every start of the client and lorvane-cli,
// and every symbol the program looked up at start searched them too. The Windows build links YAZ
// and libxml2 statically (scripts/windows/build-dependencies); there the table holds their
// functions.
#include <optional>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlstring.h>
#include <yaz/marcdisp.h>
#include <yaz/nmem.h>
#include <yaz/poll.h>
#include <yaz/wrbuf.h>
#include <yaz/yaz-iconv.h>
#include <yaz/yconfig.h>
#include <yaz/zoom.h>

// The functions of YAZ the program calls (its wrbuf_buf and wrbuf_len are macros over the
// buffer's fields, not functions).
#define LORVANE_YAZ_FUNCTIONS(X)                                                                                       \
    X(yaz_init_globals)                                                                                                \
    X(nmem_create)                                                                                                     \
    X(nmem_destroy)                                                                                                    \
    X(ZOOM_options_create)                                                                                             \
    X(ZOOM_options_destroy)                                                                                            \
    X(ZOOM_options_set)                                                                                                \
    X(ZOOM_options_set_int)                                                                                            \
    X(ZOOM_connection_create)                                                                                          \
    X(ZOOM_connection_connect)                                                                                         \
    X(ZOOM_connection_destroy)                                                                                         \
    X(ZOOM_connection_search)                                                                                          \
    X(ZOOM_connection_search_pqf)                                                                                      \
    X(ZOOM_connection_process)                                                                                         \
    X(ZOOM_connection_last_event)                                                                                      \
    X(ZOOM_connection_get_socket)                                                                                      \
    X(ZOOM_connection_get_mask)                                                                                        \
    X(ZOOM_connection_fire_event_socket)                                                                               \
    X(ZOOM_connection_error_x)                                                                                         \
    X(ZOOM_query_create)                                                                                               \
    X(ZOOM_query_destroy)                                                                                              \
    X(ZOOM_query_cql)                                                                                                  \
    X(ZOOM_query_prefix)                                                                                               \
    X(ZOOM_resultset_destroy)                                                                                          \
    X(ZOOM_resultset_size)                                                                                             \
    X(ZOOM_resultset_record_immediate)                                                                                 \
    X(ZOOM_record_error)                                                                                               \
    X(ZOOM_record_get)                                                                                                 \
    X(yaz_poll)                                                                                                        \
    X(yaz_marc_create)                                                                                                 \
    X(yaz_marc_destroy)                                                                                                \
    X(yaz_marc_modify_leader)                                                                                          \
    X(yaz_marc_write_iso2709)                                                                                          \
    X(yaz_marc_read_xml)                                                                                               \
    X(wrbuf_alloc)                                                                                                     \
    X(wrbuf_destroy)                                                                                                   \
    X(wrbuf_rewind)                                                                                                    \
    X(yaz_iconv_open)                                                                                                  \
    X(yaz_iconv)                                                                                                       \
    X(yaz_iconv_error)                                                                                                 \
    X(yaz_iconv_close)

// The functions of libxml2 the program calls (SRU's MARCXML, before YAZ reads the record).
#define LORVANE_XML_FUNCTIONS(X)                                                                                       \
    X(xmlInitParser)                                                                                                   \
    X(xmlReadMemory)                                                                                                   \
    X(xmlFreeDoc)                                                                                                      \
    X(xmlDocGetRootElement)                                                                                            \
    X(xmlStrcmp)

namespace lorvane::platform {

// The sonames of Debian's libyaz5 and libxml2 (YAZ needs that libxml2 itself, so the second
// load finds it already there).
inline constexpr const char *kYazLibrary = "libyaz.so.5";
inline constexpr const char *kXmlLibrary = "libxml2.so.2";

struct YazFunctions {
#define LORVANE_YAZ_MEMBER(name) decltype(&::name) name = nullptr;
    LORVANE_YAZ_FUNCTIONS(LORVANE_YAZ_MEMBER)
    LORVANE_XML_FUNCTIONS(LORVANE_YAZ_MEMBER)
#undef LORVANE_YAZ_MEMBER
};

// YAZ's and libxml2's functions, loaded on the first call (from any thread, once); nullptr when
// either cannot be loaded or lacks one of them.
const YazFunctions *yaz();

// The table from the libraries `yaz_library` and `xml_library` (sonames), loaded now; nullopt
// when either cannot be loaded or lacks a function. A build that links YAZ (Windows) gives the
// linked functions whatever the names. yaz() is this with kYazLibrary and kXmlLibrary, once.
std::optional<YazFunctions> load_yaz(const char *yaz_library, const char *xml_library);

} // namespace lorvane::platform
