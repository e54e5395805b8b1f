#include "marc/mnemonic.h"

#include <cstdio>

#include "text/text.h"

namespace lorvane::marc {
namespace {

// Where text stands in a line decides what must be escaped there: a blank is written '\\' in the
// leader, control fields and indicators, so a backslash there is "{bsol}"; a '$' would start a
// subfield in a data field's text and ends the indicators, so it is "{dollar}" in both. A '{'
// starts every escape, so it is "{lcub}" everywhere, and a control byte is "{XX}" (hex).
enum class Part { Fixed, Indicators, Text };

// Escapes act on whole characters of the record's character set: a GBK character whose second
// byte is '\\' or '{' is copied as it stands. Blanks, '$' and control bytes are never part of
// a GBK or UTF-8 multibyte character.
void append_escaped(std::string &line, std::string_view bytes, Part part, Charset charset)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (charset == Charset::Gbk && gbk_char_length(bytes, i) == 2) {
            line.append(bytes, i, 2);
            ++i;
        } else if (c == ' ' && part != Part::Text) {
            line += '\\';
        } else if (c == '\\' && part != Part::Text) {
            line += "{bsol}";
        } else if (c == '$' && part != Part::Fixed) {
            line += "{dollar}";
        } else if (c == '{') {
            line += "{lcub}";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "{%02X}", static_cast<unsigned>(static_cast<unsigned char>(c)));
            line += hex;
        } else {
            line += c;
        }
    }
}

} // namespace

std::vector<Text> mnemonic_lines(const Record &record, Charset form)
{
    // MARC-8 text is decoded before it is escaped: its escape sequences hold ESC and '$', and
    // EACC characters any printable byte. The leader, tags, indicators and subfield codes are
    // ASCII in MARC-8 records, read as UTF-8 like the rest of the line.
    const bool marc8 = record.charset == Charset::Marc8;
    const Charset charset = marc8 ? Charset::Utf8 : record.charset;
    std::vector<Text> lines;
    lines.reserve(record.fields.size() + 1);
    Text line;
    std::string escaped;
    // Each part is converted on its own: a combining mark that starts a value must not join the
    // subfield code before it when the text is composed for GBK.
    const auto add = [&](std::string_view bytes, Part part) {
        escaped.clear();
        append_escaped(escaped, bytes, part, charset);
        line += convert_text(escaped, charset, form);
    };
    const auto add_text = [&](std::string_view bytes, Part part) {
        if (marc8)
            add(convert_text(bytes, Charset::Marc8, Charset::Utf8), part);
        else
            add(bytes, part);
    };
    line = "=LDR  ";
    add(record.leader, Part::Fixed);
    lines.push_back(std::move(line));
    for (const Field &field : record.fields) {
        line.assign(1, '=');
        add(field.tag, Part::Text);
        line += "  ";
        if (field.control) {
            add_text(field.data, Part::Fixed);
        } else {
            add(field.indicators, Part::Indicators);
            // Text before the first delimiter (damage) is shown as it stands, without a '$'.
            const bool leading_text = !field.data.empty() && field.data.front() != kSubfieldDelimiter;
            bool first = true;
            for (const Subfield &subfield : record.subfields(field)) {
                if (!(first && leading_text)) {
                    line += '$';
                    add(std::string_view(&subfield.code, 1), Part::Text);
                }
                add_text(subfield.value, Part::Text);
                first = false;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

Text mnemonic_text(const Record &record, Charset form)
{
    Text text;
    for (const Text &line : mnemonic_lines(record, form)) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace lorvane::marc
