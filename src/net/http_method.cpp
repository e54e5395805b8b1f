/*
 * Maps a method index to its HTTP verb from a fixed table of eight.
 */
#include "net/http_method.h"

#include <array>

namespace lorvane {

std::string_view http_method_verb(int method)
{
    static constexpr std::array<std::string_view, 8> verbs = {"GET",     "POST",   "HEAD",  "PUT",
                                                              "OPTIONS", "DELETE", "TRACE", "CONNECT"};
    // Out-of-range indexes fall back to GET: 9 and -1 both give 'GET'.
    if (method < 0 || method >= static_cast<int>(verbs.size()))
        return verbs[0];
    return verbs[static_cast<std::size_t>(method)];
}

} // namespace lorvane
