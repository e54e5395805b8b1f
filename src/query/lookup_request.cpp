/*
 * Prepares and reads one lookup of the service. It trims the ISBN cell and checks its length,
 * builds the request URL for a catalogue, and cuts the verdict and the record out of the reply.
 * When a lookup got no verdict, it turns the status text and whether the body arrived whole into
 * the failure note.
 */
#include "query/lookup_request.h"

#include <string>

#include "net/http_failure.h"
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
    // A trimmed length of 10 to 15 bytes passes, so 9 or 16 bytes give nullopt.
    if (isbn.size() < kShortestIsbn || isbn.size() > kLongestLine)
        return std::nullopt;
    // A 14- or 15-byte value keeps only its first 13 bytes.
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

// "200" and "204 No Content" pass; "2000" fails because a fourth character must be a space.
bool is_success_status(std::string_view status_text)
{
    // The status line's code comes first; the numbered failure texts start with 7xx.
    return status_text.size() >= 3 && status_text[0] == '2' && status_text[1] >= '0' && status_text[1] <= '9' &&
           status_text[2] >= '0' && status_text[2] <= '9' && (status_text.size() == 3 || status_text[3] == ' ');
}

Text lookup_failure_note(std::string_view status_text, bool body_complete)
{
    // An empty status means no response at all, so it is tested before the success check.
    if (status_text.empty())
        return Text(http_failure::kNoResponse);
    if (!is_success_status(status_text))
        return Text(status_text);
    // Reached only for a 2xx status, so a broken-off success body is told apart from a failed
    // status.
    if (!body_complete)
        return Text(http_failure::kRead);
    return Text(kNoVerdictText);
}

} // namespace lorvane
