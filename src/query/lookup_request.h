#pragma once
// What one lookup sends and what it takes from the answer: the ISBN length rule, the lookup URL
// and the two texts cut out of the reply.
#include <cstddef>
#include <optional>
#include <string_view>

#include "query/database_kind.h"
#include "text/gbk_literal.h"
#include "text/text.h"

namespace lorvane {

// The ISBN a lookup sends for the text of the ISBN cell: spaces (half-width and the GBK
// full-width one) trimmed at both ends, then counted in bytes. 9 or fewer, or 16 or more:
// nullopt (the row is marked 长度不符 and nothing is sent); 14 or 15: the first 13 bytes.
std::optional<Text> lookup_isbn(std::string_view isbn_cell);

// service_url + "/marc_t.asp?t=20241001&lx=" + lx + "&id=" + the ISBN percent-encoded (letters,
// digits, '-' and '.' kept), so that '&', '#', '%' or spaces in a line cannot change the request.
// A '/' ending `service_url` is not doubled.
Text lookup_url(std::string_view service_url, DatabaseKind catalogue, std::string_view isbn);

// The most a lookup takes of a reply: a MARC record is at most 99,999 bytes, so a reply beyond
// 1 MiB is no answer of the service's, and one streaming without end is cut there.
inline constexpr std::size_t kLookupReplyMaxBytes = std::size_t{1} << 20;

// Whether a status text ('200 OK') names a 2xx status; failure texts ('712 …') and empty ones
// do not.
bool is_success_status(std::string_view status_text);

struct LookupReply {
    Text verdict; // between the first <a> and the next </a>
    Text record;  // between the first <marc> and the next </marc>
};

// Either part is empty when its markers are missing (case-sensitive, first occurrence).
LookupReply parse_lookup_reply(std::string_view response);

// 回复中无结果: a whole 2xx reply without a verdict (an error page, garbage).
inline constexpr std::string_view kNoVerdictText = "回复中无结果"_gbk;

// Why a lookup that wrote no verdict failed, for column 10: the request's failure text
// ('712 服务器未响应!'), the status line of a reply that is no success ('500 Internal Server
// Error'), 713 读取数据失败! for a 2xx body that broke off (the request routine keeps the
// status line then), and kNoVerdictText for a whole 2xx reply without a verdict.
Text lookup_failure_note(std::string_view status_text, bool body_complete);

} // namespace lorvane
