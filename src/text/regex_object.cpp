#include "text/regex_object.h"

#include <algorithm>
#include <memory>
#include <pcre2.h>

#include "text/gbk_codec.h"
#include "text/text_between.h"

namespace lorvane {
namespace {

struct CodeFree {
    void operator()(pcre2_code *code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data *data) const { pcre2_match_data_free(data); }
};
struct CompileContextFree {
    void operator()(pcre2_compile_context *context) const { pcre2_compile_context_free(context); }
};

// One GBK character: its length in bytes and its Unicode code point. Undecodable bytes give
// U+FFFD, one byte at a time, as in every other GBK conversion of the program.
struct GbkChar {
    std::size_t length;
    char32_t code_point;
};

GbkChar gbk_char_at(std::string_view gbk, std::size_t pos)
{
    const auto byte = static_cast<unsigned char>(gbk[pos]);
    if (byte < 0x80)
        return {1, byte};
    if (gbk_char_length(gbk, pos) == 2)
        return {2, gbk::decode_pair(byte, static_cast<unsigned char>(gbk[pos + 1]))};
    return {1, gbk::decode_single(byte)};
}

std::size_t utf8_length(char32_t code_point)
{
    return code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
}

// GBK to UTF-8, zero bytes included (a subject may hold them), one code point per character.
Text to_utf8(std::string_view gbk)
{
    Text out;
    out.reserve(gbk.size() + gbk.size() / 2);
    for (std::size_t pos = 0; pos < gbk.size();) {
        const GbkChar c = gbk_char_at(gbk, pos);
        gbk::append_utf8(out, c.code_point);
        pos += c.length;
    }
    return out;
}

std::size_t utf8_sequence_length(std::string_view utf8, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Offsets of one match in the UTF-8 subject: (groups + 1) pairs, PCRE2_UNSET where a group
// took no part.
using RawSpans = std::vector<PCRE2_SIZE>;

// Where a UTF-8 offset of the converted subject lies in the GBK subject.
struct Position {
    PCRE2_SIZE utf8;
    long long byte;
    long long character;
};

// Walks the GBK subject once and returns the GBK byte offset and character index of every
// UTF-8 offset in `raw` (all of which lie on character boundaries, as UTF mode guarantees).
std::vector<Position> locate(std::string_view gbk, const RawSpans &raw)
{
    std::vector<PCRE2_SIZE> wanted;
    wanted.reserve(raw.size());
    for (const PCRE2_SIZE offset : raw)
        if (offset != PCRE2_UNSET)
            wanted.push_back(offset);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    std::vector<Position> positions;
    positions.reserve(wanted.size());
    PCRE2_SIZE utf8 = 0;
    std::size_t byte = 0;
    long long character = 0;
    for (const PCRE2_SIZE target : wanted) {
        while (utf8 < target && byte < gbk.size()) {
            const GbkChar c = gbk_char_at(gbk, byte);
            utf8 += utf8_length(c.code_point);
            byte += c.length;
            ++character;
        }
        positions.push_back({target, static_cast<long long>(byte), character});
    }
    return positions;
}

const Position &position_of(const std::vector<Position> &positions, PCRE2_SIZE utf8)
{
    return *std::lower_bound(positions.begin(), positions.end(), utf8,
                             [](const Position &p, PCRE2_SIZE value) { return p.utf8 < value; });
}

std::unique_ptr<pcre2_code, CodeFree> compile(std::string_view utf8_pattern, bool case_sensitive, bool multiline)
{
    std::unique_ptr<pcre2_compile_context, CompileContextFree> context(pcre2_compile_context_create(nullptr));
    if (!context)
        return nullptr;
    // CR and LF are both line breaks: '.' stops at them and, in multiline mode, '^' and '$'
    // match beside them.
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    // ECMAScript flavour: \uhhhh and \xhh escapes, "[]" and "[^]", a back-reference to a group
    // that has not matched matches the empty text, and '$' without multiline only at the end.
    uint32_t options = PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF |
                       PCRE2_NEVER_BACKSLASH_C | PCRE2_DOLLAR_ENDONLY;
    if (!case_sensitive)
        options |= PCRE2_CASELESS;
    if (multiline)
        options |= PCRE2_MULTILINE;
    int error = 0;
    PCRE2_SIZE error_offset = 0;
    return std::unique_ptr<pcre2_code, CodeFree>(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8_pattern.data()),
                                                               utf8_pattern.size(), options, &error, &error_offset,
                                                               context.get()));
}

// Runs the pattern over the subject as the RegExp object's Execute does: the first match, or
// with `global` every match, the search resuming at the end of the last one, one character
// further after an empty match. False when the matcher gives up.
bool collect(const pcre2_code *code, std::string_view utf8, bool global, std::size_t pairs, RawSpans &raw)
{
    std::unique_ptr<pcre2_match_data, MatchDataFree> data(pcre2_match_data_create_from_pattern(code, nullptr));
    if (!data)
        return false;
    const auto *subject = reinterpret_cast<PCRE2_SPTR>(utf8.data());
    PCRE2_SIZE start = 0;
    while (start <= utf8.size()) {
        const int rc = pcre2_match(code, subject, utf8.size(), start, PCRE2_NO_UTF_CHECK, data.get(), nullptr);
        if (rc == PCRE2_ERROR_NOMATCH)
            return true;
        if (rc <= 0)
            return false;
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data.get());
        for (std::size_t i = 0; i < 2 * pairs; ++i)
            raw.push_back(i < 2 * static_cast<std::size_t>(rc) ? ovector[i] : PCRE2_UNSET);
        if (!global)
            return true;
        const PCRE2_SIZE begin = ovector[0];
        const PCRE2_SIZE end = std::max(ovector[1], begin);
        if (end > begin)
            start = end;
        else if (end < utf8.size())
            start = end + utf8_sequence_length(utf8, end);
        else
            return true;
    }
    return true;
}

} // namespace

bool RegexObject::search(std::string_view pattern, std::string_view subject, bool case_sensitive, bool multiline,
                         bool global, bool quote_token)
{
    pattern_ = quote_token ? replace_all(pattern, kQuoteToken, "\"") : Text(pattern);
    subject_.assign(subject);
    searched_ = false;
    group_count_ = 0;
    spans_.clear();
    first_indexes_.clear();

    const auto code = compile(to_utf8(pattern_), case_sensitive, multiline);
    if (!code)
        return false;
    uint32_t groups = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    const std::size_t pairs = groups + 1;

    RawSpans raw;
    if (!collect(code.get(), to_utf8(subject_), global, pairs, raw))
        return false;

    const std::vector<Position> positions = locate(subject_, raw);
    spans_.reserve(raw.size() / 2);
    for (std::size_t i = 0; i < raw.size(); i += 2) {
        Span span;
        if (raw[i] != PCRE2_UNSET && raw[i + 1] != PCRE2_UNSET) {
            span.begin = position_of(positions, raw[i]).byte;
            span.end = std::max(position_of(positions, raw[i + 1]).byte, span.begin);
        }
        if (i % (2 * pairs) == 0)
            first_indexes_.push_back(position_of(positions, raw[i]).character);
        spans_.push_back(span);
    }
    group_count_ = static_cast<int>(groups);
    searched_ = true;
    return true;
}

Text RegexObject::get_pattern() const
{
    return pattern_;
}

int RegexObject::match_count() const
{
    return static_cast<int>(first_indexes_.size());
}

int RegexObject::submatch_count() const
{
    return first_indexes_.empty() ? 0 : group_count_;
}

long long RegexObject::first_index(int match_number) const
{
    if (match_number < 1 || match_number > match_count())
        return -1;
    return first_indexes_[static_cast<std::size_t>(match_number - 1)];
}

const RegexObject::Span *RegexObject::span(int match_number, int group) const
{
    if (match_number < 1 || match_number > match_count() || group < 0 || group > group_count_)
        return nullptr;
    const auto index = static_cast<std::size_t>(match_number - 1) * static_cast<std::size_t>(group_count_ + 1) +
                       static_cast<std::size_t>(group);
    const Span &found = spans_[index];
    return found.begin < 0 ? nullptr : &found;
}

const RegexObject::Span &RegexObject::whole_match(int match_number) const
{
    return spans_[static_cast<std::size_t>(match_number - 1) * static_cast<std::size_t>(group_count_ + 1)];
}

Text RegexObject::match_text(int match_number, long long *byte_offset) const
{
    return text_of(match_number, 0, byte_offset);
}

Text RegexObject::submatch_text(int match_number, int submatch_number, long long *byte_offset) const
{
    return text_of(match_number, submatch_number < 1 ? -1 : submatch_number, byte_offset);
}

Text RegexObject::text_of(int match_number, int group, long long *byte_offset) const
{
    const Span *found = span(match_number, group);
    if (byte_offset)
        *byte_offset = found ? found->begin : -2;
    if (!found)
        return {};
    return subject_.substr(static_cast<std::size_t>(found->begin), static_cast<std::size_t>(found->end - found->begin));
}

void RegexObject::append_expansion(Text &out, std::string_view replacement, int match_number) const
{
    const Span &whole = whole_match(match_number);
    auto digit = [&replacement](std::size_t pos) {
        return pos < replacement.size() && replacement[pos] >= '0' && replacement[pos] <= '9' ? replacement[pos] - '0'
                                                                                              : -1;
    };
    // '$' and the byte after it are never the second byte of a GBK character, so a byte walk
    // is safe here.
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        if (c != '$' || i + 1 == replacement.size()) {
            out.push_back(c);
            continue;
        }
        const char next = replacement[i + 1];
        if (next == '$') {
            out.push_back('$');
            ++i;
        } else if (next == '&') {
            out.append(subject_, static_cast<std::size_t>(whole.begin),
                       static_cast<std::size_t>(whole.end - whole.begin));
            ++i;
        } else if (next == '`') {
            out.append(subject_, 0, static_cast<std::size_t>(whole.begin));
            ++i;
        } else if (next == '\'') {
            out.append(subject_, static_cast<std::size_t>(whole.end));
            ++i;
        } else if (const int first = digit(i + 1); first >= 0) {
            // Two digits when they name a group, else one digit when it does, else a literal '$'.
            const int second = digit(i + 2);
            const int two = second >= 0 ? first * 10 + second : -1;
            if (two >= 1 && two <= group_count_) {
                out.append(submatch_text(match_number, two));
                i += 2;
            } else if (first >= 1 && first <= group_count_) {
                out.append(submatch_text(match_number, first));
                i += 1;
            } else {
                out.push_back('$');
            }
        } else {
            out.push_back('$');
        }
    }
}

Text RegexObject::replace(std::string_view replacement) const
{
    if (!searched_)
        return {};
    Text out;
    out.reserve(subject_.size());
    std::size_t copied = 0;
    for (int m = 1; m <= match_count(); ++m) {
        const Span &whole = whole_match(m);
        const auto begin = static_cast<std::size_t>(whole.begin);
        if (begin > copied)
            out.append(subject_, copied, begin - copied);
        append_expansion(out, replacement, m);
        copied = std::max(copied, static_cast<std::size_t>(whole.end));
    }
    out.append(subject_, std::min(copied, subject_.size()));
    return out;
}

} // namespace lorvane
