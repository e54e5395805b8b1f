#include "marc/marc8_candidate.h"

#include <optional>

#include "marc/marc8.h"
#include "text/text.h"

namespace lorvane::marc {
namespace {

constexpr char kEscape = '\x1B';
constexpr std::size_t kLongestMarc8Run = 3;

// Calls `visit` with each text of the record (a control field's data, a subfield's value) until
// it returns false; returns false then.
template <typename Visit>
bool each_text(const Record &record, const Field &field, Visit &&visit)
{
    if (field.control)
        return visit(field.data);
    for (const Subfield &subfield : record.subfields(field))
        if (!visit(subfield.value))
            return false;
    return true;
}

// The escape sequence that starts at `at` (an ESC) in `bytes`, in the form YAZ's decoder reads:
// ESC, an optional '$' (a set of multibyte characters), an optional '(' or ',' (G0) or ')' or
// '-' (G1), an optional '!', and the final byte that names the set. Empty when the bytes, the
// subfield or the field end first.
std::string_view escape_at(std::string_view bytes, std::size_t at)
{
    std::size_t end = at + 1;
    // The end of the bytes reads as the end of the field.
    const auto next = [&bytes, &end] { return end < bytes.size() ? bytes[end] : kFieldTerminator; };
    end += next() == '$';
    const char designation = next();
    end += designation == '(' || designation == ',' || designation == ')' || designation == '-';
    end += next() == '!';
    const char final = next();
    return final == kSubfieldDelimiter || final == kFieldTerminator ? std::string_view{}
                                                                    : bytes.substr(at, end + 1 - at);
}

enum class Escapes { None, Known, Unreadable };

// The escape sequences in `bytes` (whole fields: indicators, data and terminators), from `at`
// (an ESC or npos) on.
Escapes escapes_in(std::string_view bytes, std::size_t at, Escapes found, const Marc8Sets &sets)
{
    for (; at != std::string_view::npos; at = bytes.find(kEscape, at + 1)) {
        if (!sets.knows(escape_at(bytes, at)))
            return Escapes::Unreadable;
        found = Escapes::Known;
    }
    return found;
}

// ESC in the record's fields: in one run over the area they fill, when the reader found one,
// else field by field (the indicators and data of a field lie one after the other).
Escapes escapes_of(const Record &record, std::string_view area)
{
    const Marc8Sets &sets = marc8_sets();
    if (!area.empty())
        return escapes_in(area, area.find(kEscape), Escapes::None, sets);
    Escapes found = Escapes::None;
    for (const Field &field : record.fields) {
        const char *begin = field.indicators.empty() ? field.data.data() : field.indicators.data();
        const std::string_view bytes(begin, static_cast<std::size_t>(field.data.data() + field.data.size() - begin));
        found = escapes_in(bytes, bytes.find(kEscape), found, sets);
        if (found == Escapes::Unreadable)
            break;
    }
    return found;
}

// The shape of MARC-8's non-ASCII bytes (marc8_candidate.h).
bool has_marc8_shape(const Record &record)
{
    bool odd_run = false;
    for (const Field &field : record.fields) {
        if (!is_ascii(field.indicators))
            return false;
        const std::string_view data = field.data;
        std::size_t run = 0;
        for (std::size_t i = 0; i <= data.size(); ++i) {
            if (i < data.size() && static_cast<unsigned char>(data[i]) >= 0x80) {
                if (++run > kLongestMarc8Run || utf8_sequence_length(data.substr(i)) != 0)
                    return false;
                continue;
            }
            odd_run = odd_run || run % 2 == 1;
            run = 0;
        }
    }
    return odd_run;
}

// Whether every text with a non-ASCII byte decodes without an error (a converter is opened only
// for a record that has one).
bool non_ascii_texts_decode(const Record &record)
{
    std::optional<Marc8Decoder> decoder;
    Text decoded;
    for (const Field &field : record.fields) {
        const bool clean = each_text(record, field, [&](std::string_view text) {
            if (is_ascii(text))
                return true;
            if (!decoder)
                decoder.emplace();
            decoded.clear();
            return decoder->decode(text, decoded);
        });
        if (!clean)
            return false;
    }
    return true;
}

} // namespace

bool reads_as_marc8(const Record &record, const TextSigns &signs, std::string_view fields_area)
{
    if (signs.non_ascii && signs.invalid_utf8 == 0)
        return false;
    switch (escapes_of(record, fields_area)) {
    case Escapes::Unreadable:
        return false;
    case Escapes::Known:
        return !signs.non_ascii || non_ascii_texts_decode(record);
    case Escapes::None:
        break;
    }
    return signs.non_ascii && has_marc8_shape(record) && non_ascii_texts_decode(record);
}

} // namespace lorvane::marc
