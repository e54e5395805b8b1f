#include "marc/record_charset.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "text/composed_gbk.h"
#include "text/gbk_codec.h"

namespace lorvane::marc {
namespace {

// Length of the valid UTF-8 character at the start of `bytes`, 0 when it is not one.
std::size_t utf8_length(std::string_view bytes, char32_t &code_point)
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) {
        code_point = first;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        value = first & 0x1Fu;
        smallest = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        value = first & 0x0Fu;
        smallest = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        value = first & 0x07u;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u)
            return 0;
        value = value << 6 | (byte(i) & 0x3Fu);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    code_point = value;
    return length;
}

template <typename Emit>
void decode_utf8(std::string_view bytes, Emit &&emit)
{
    while (!bytes.empty()) {
        char32_t code_point = 0;
        const std::size_t length = utf8_length(bytes, code_point);
        emit(length == 0 ? gbk::kReplacement : code_point);
        bytes.remove_prefix(length == 0 ? 1 : length);
    }
}

// Bytes of `bytes` that are not part of a valid UTF-8 character (each such byte is one U+FFFD
// when decoded); `non_ascii` is set when any byte is 0x80 or above. Runs of ASCII are stepped
// over eight bytes at a time: most of a record's text is ASCII, even in UTF-8 records.
std::size_t invalid_utf8_bytes(std::string_view bytes, bool &non_ascii)
{
    std::size_t errors = 0;
    std::size_t i = 0;
    const std::size_t size = bytes.size();
    while (i < size) {
        if (i + 8 <= size) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        non_ascii = true;
        char32_t ignored = 0;
        const std::size_t length = utf8_length(bytes.substr(i), ignored);
        errors += length == 0;
        i += length == 0 ? 1 : length;
    }
    return errors;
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
    return data.size() >= 30 && (data.substr(26, 2) == "50" || data.substr(28, 2) == "50");
}

CharsetChoice choose_charset(const Record &record, Flavour flavour)
{
    CharsetChoice choice;
    choice.declared_utf8 = declares_utf8(record, flavour);
    // ASCII reads alike in both sets; GBK is counted only when the text is not valid UTF-8.
    std::size_t utf8_errors = 0;
    bool non_ascii = false;
    for (const Field &field : record.fields) {
        utf8_errors += invalid_utf8_bytes(field.indicators, non_ascii);
        utf8_errors += invalid_utf8_bytes(field.data, non_ascii);
    }
    bool utf8 = choice.declared_utf8 || non_ascii;
    if (utf8_errors > 0) {
        std::size_t gbk_errors = 0;
        for (const Field &field : record.fields)
            for (const std::string_view part : {field.indicators, field.data})
                if (!is_ascii(part))
                    gbk::decode(part, [&gbk_errors](char32_t c) { gbk_errors += c == gbk::kReplacement; });
        utf8 = utf8_errors < gbk_errors || (utf8_errors == gbk_errors && choice.declared_utf8);
    }
    choice.charset = utf8 ? Charset::Utf8 : Charset::Gbk;
    return choice;
}

Text convert_text(std::string_view raw, Charset from, Charset to)
{
    Text out;
    out.reserve(raw.size() + raw.size() / 2);
    if (from == Charset::Gbk) {
        if (to == Charset::Gbk)
            return Text(raw);
        gbk::decode(raw, [&out](char32_t c) { gbk::append_utf8(out, c); });
        return out;
    }
    if (to == Charset::Utf8) {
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
