/*
 * Picks and converts the character set of a record's texts. choose_charset counts UTF-8 signs over
 * indicators and data, and lets a MARC 21 record with a blank leader/09 be MARC-8 when
 * reads_as_marc8 agrees. Otherwise it weighs the bytes that are invalid as UTF-8 against the
 * characters that are invalid as GBK. convert_text then turns one text from the chosen set into
 * GBK or UTF-8, composing to NFC before GBK.
 */
#include "marc/record_charset.h"

#include <initializer_list>

#include "marc/marc8.h"
#include "marc/marc8_candidate.h"
#include "text/composed_gbk.h"
#include "text/gbk_codec.h"

namespace lorvane::marc {
namespace {

template <typename Emit>
void decode_utf8(std::string_view bytes, Emit &&emit)
{
    while (!bytes.empty()) {
        char32_t code_point = 0;
        const std::size_t length = utf8_length(bytes, code_point);
        // An invalid byte emits one U+FFFD and the scan steps past that byte alone, so 'A', 0xC3,
        // 'B' gives A, U+FFFD, B.
        emit(length == 0 ? gbk::kReplacement : code_point);
        bytes.remove_prefix(length == 0 ? 1 : length);
    }
}

bool is_printable_ascii(std::string_view bytes)
{
    // Where char is signed, a byte of 0x80 or more is negative and fails c < 0x20, so any
    // non-ASCII byte answers false either way.
    for (const char c : bytes)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

} // namespace

bool is_valid_utf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (static_cast<unsigned char>(bytes.front()) < 0x80) {
            bytes.remove_prefix(1);
            continue;
        }
        char32_t ignored = 0;
        const std::size_t length = utf8_length(bytes, ignored);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

bool declares_utf8(const Record &record, Flavour flavour)
{
    if (flavour == Flavour::Marc21)
        return record.leader.size() > 9 && record.leader[9] == 'a';
    const Field *general = record.find("100");
    if (general == nullptr)
        return false;
    const std::string_view data = record.first_value(*general, 'a');
    // A 100 $a shorter than 30 bytes cannot hold positions 28-29, so it declares nothing.
    return data.size() >= 30 && (data.substr(26, 2) == "50" || data.substr(28, 2) == "50");
}

CharsetChoice choose_charset(const Record &record, Flavour flavour)
{
    TextSigns signs;
    for (const Field &field : record.fields) {
        count_text_signs(field.indicators, signs);
        count_text_signs(field.data, signs);
    }
    return choose_charset(record, flavour, signs);
}

CharsetChoice choose_charset(const Record &record, Flavour flavour, const TextSigns &signs,
                             std::string_view fields_area)
{
    CharsetChoice choice;
    choice.declared_utf8 = declares_utf8(record, flavour);
    const bool declares_marc8 = flavour == Flavour::Marc21 && record.leader.size() > 9 && record.leader[9] == ' ';
    if (declares_marc8 && reads_as_marc8(record, signs, fields_area)) {
        choice.charset = Charset::Marc8;
        return choice;
    }
    // With no byte invalid as UTF-8, any non-ASCII byte or a declaration makes the record UTF-8;
    // undeclared pure ASCII stays GBK.
    bool utf8 = choice.declared_utf8 || signs.non_ascii;
    // ASCII reads alike in both sets; GBK is counted only when the text is not valid UTF-8.
    if (signs.invalid_utf8 > 0) {
        std::size_t gbk_errors = 0;
        for (const Field &field : record.fields)
            for (const std::string_view part : {field.indicators, field.data})
                if (!is_ascii(part))
                    gbk::decode(part, [&gbk_errors](char32_t c) { gbk_errors += c == gbk::kReplacement; });
        // For example, 3 bytes invalid as UTF-8 against 5 invalid GBK characters gives UTF-8; 4
        // against 4 gives UTF-8 only when declared, else GBK.
        utf8 = signs.invalid_utf8 < gbk_errors || (signs.invalid_utf8 == gbk_errors && choice.declared_utf8);
    }
    choice.charset = utf8 ? Charset::Utf8 : Charset::Gbk;
    return choice;
}

Text convert_text(std::string_view raw, Charset from, Charset to)
{
    if (from == Charset::Marc8) {
        // Printable ASCII is itself in MARC-8's default G0 set; no converter is needed for it.
        if (is_printable_ascii(raw))
            return Text(raw);
        Text utf8;
        // Each call opens its own decoder, so every text starts in MARC-8's default sets.
        Marc8Decoder().decode(raw, utf8);
        return to == Charset::Gbk ? composed_gbk(utf8) : utf8;
    }
    Text out;
    out.reserve(raw.size() + raw.size() / 2);
    if (from == Charset::Gbk) {
        if (to == Charset::Gbk)
            return Text(raw);
        gbk::decode(raw, [&out](char32_t c) { gbk::append_utf8(out, c); });
        return out;
    }
    if (to != Charset::Gbk) {
        if (is_valid_utf8(raw))
            return Text(raw);
        decode_utf8(raw, [&out](char32_t c) { gbk::append_utf8(out, c); });
        return out;
    }
    // Composed before GBK (NFC), so a letter written with combining marks keeps its GBK form.
    if (is_valid_utf8(raw))
        return composed_gbk(raw);
    decode_utf8(raw, [&out](char32_t c) { gbk::append_utf8(out, c); });
    return composed_gbk(out);
}

} // namespace lorvane::marc
