#pragma once
// libcurl, through which every HTTP request goes. On Linux it is loaded on its first use instead
// of being linked: linked, it was loaded before the first line of main with the thirty libraries
// it pulls in (TLS, Kerberos, LDAP, SSH, …), and every library loaded at start makes every symbol
// lookup of the start slower. The desktop client loads it on a thread of its own while its first
// window is built. The Windows build links it statically; there the table holds its functions.
#include <curl/curl.h>

// The functions of libcurl the program calls. Called through the table, curl_easy_setopt and
// curl_easy_getinfo cannot be checked by curl's type-checking macros; CURL_DISABLE_TYPECHECK is
// set for the code that calls them.
#define LORVANE_CURL_FUNCTIONS(X)                                                                                      \
    X(curl_global_init)                                                                                                \
    X(curl_easy_init)                                                                                                  \
    X(curl_easy_setopt)                                                                                                \
    X(curl_easy_getinfo)                                                                                               \
    X(curl_easy_perform)                                                                                               \
    X(curl_easy_reset)                                                                                                 \
    X(curl_easy_cleanup)                                                                                               \
    X(curl_slist_append)                                                                                               \
    X(curl_slist_free_all)                                                                                             \
    X(curl_url)                                                                                                        \
    X(curl_url_set)                                                                                                    \
    X(curl_url_get)                                                                                                    \
    X(curl_url_cleanup)                                                                                                \
    X(curl_free)

namespace lorvane::platform {

struct CurlFunctions {
#define LORVANE_CURL_MEMBER(name) decltype(&::name) name = nullptr;
    LORVANE_CURL_FUNCTIONS(LORVANE_CURL_MEMBER)
#undef LORVANE_CURL_MEMBER
};

// libcurl's functions, loaded on the first call (from any thread, once); nullptr when libcurl
// cannot be loaded or lacks one of them.
const CurlFunctions *curl();

} // namespace lorvane::platform
