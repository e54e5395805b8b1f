#include "query/lookup_request.h"

#include <string>

#include "text/percent_codec.h"
#include "text/text_between.h"

namespace lorvane {
namespace {

constexpr std::size_t kShortestIsbn = 10;
constexpr std::size_t kLongestLine = 15;
constexpr std::size_t kSentLength = 13;

} // namespace

std::optional<Text> lookup_isbn(std::string_view isbn_cell)
{
    Text isbn = trim_spaces(isbn_cell);
    if (isbn.size() < kShortestIsbn || isbn.size() > kLongestLine)
        return std::nullopt;
    if (isbn.size() > kSentLength)
        isbn.resize(kSentLength);
    return isbn;
}

Text lookup_url(std::string_view service_url, DatabaseKind catalogue, std::string_view isbn)
{
    if (service_url.ends_with('/'))
        service_url.remove_suffix(1);
    Text url(service_url);
    url += "/marc_t.asp?t=20241001&lx=";
    url += std::to_string(lx_of(catalogue));
    url += "&id=";
    url += percent_encode(isbn, true);
    return url;
}

LookupReply parse_lookup_reply(std::string_view response)
{
    return {text_between(response, "<a>", "</a>"), text_between(response, "<marc>", "</marc>")};
}

} // namespace lorvane
