#pragma once
// Regular-expression search over GBK text with the syntax and match rules of the VBScript
// RegExp object: ECMAScript-style patterns, '.' never matches a line break (CR or LF), case
// ignored and '^'/'$' matching at line breaks unless told otherwise, all matches collected.
// Subject and pattern are matched as Unicode; every text handed back is a byte slice of the
// GBK subject, so bytes come back exactly as they went in.
//
// Each search collects its matches at once; the object then holds only texts and offsets, so
// copies are independent. Use one object per thread.
#include <vector>

#include "text/text.h"

namespace lorvane {

class RegexObject final {
public:
    // Searches `subject` for `pattern`. With `quote_token`, every "#引号" in the pattern stands
    // for '"'. True when the search ran (also when nothing matched); false for a malformed
    // pattern or a search that gave up (runaway backtracking), with no matches kept.
    bool search(std::string_view pattern, std::string_view subject, bool case_sensitive = false, bool multiline = true,
                bool global = true, bool quote_token = false);

    // The pattern of the last search (after the quote token was replaced); empty before one.
    Text get_pattern() const;

    // The subject of the last successful search with its matches replaced by `replacement`,
    // in which $1..$99, $&, $`, $' and $$ work as in ECMAScript. Empty after a failed search.
    Text replace(std::string_view replacement) const;

    int match_count() const;

    // Match `match_number` (from 1); `byte_offset` receives its 0-based byte offset in the GBK
    // subject. Out of range: empty text and offset -2.
    Text match_text(int match_number, long long *byte_offset = nullptr) const;

    // Capture group `submatch_number` (from 1) of match `match_number` (from 1), with its byte
    // offset. A group outside the pattern, or one that took no part in the match: empty text
    // and offset -2.
    Text submatch_text(int match_number, int submatch_number, long long *byte_offset = nullptr) const;

    // The number of capture groups of the first match; 0 when nothing matched.
    int submatch_count() const;

    // FirstIndex of match `match_number` (from 1): its position in characters from the start
    // of the subject, a double-byte character counting one. -1 when out of range.
    long long first_index(int match_number) const;

private:
    // Byte range [begin, end) in the subject; -1 for a group that took no part.
    struct Span {
        long long begin = -1;
        long long end = -1;
    };

    // The span of `group` (0: the whole match) of match `match_number`; null when out of
    // range or when the group took no part.
    const Span *span(int match_number, int group) const;
    // The span of match `match_number`, which must be in range.
    const Span &whole_match(int match_number) const;
    Text text_of(int match_number, int group, long long *byte_offset) const;
    void append_expansion(Text &out, std::string_view replacement, int match_number) const;

    Text pattern_;
    Text subject_;
    bool searched_ = false;
    int group_count_ = 0;
    // (group_count_ + 1) spans per match: the whole match, then each group.
    std::vector<Span> spans_;
    std::vector<long long> first_indexes_;
};

} // namespace lorvane
