#include "marc/mnemonic.h"

#include <cstdio>

namespace lorvane::marc {
namespace {

// Escapes work on single bytes: neither a blank, '$' nor a control byte can be the second byte
// of a GBK character or part of a UTF-8 sequence, so the characters stay whole.
void append_escaped(std::string &line, std::string_view bytes, bool blank_as_backslash)
{
    for (const char c : bytes) {
        if (c == ' ' && blank_as_backslash) {
            line += '\\';
        } else if (c == '$' && !blank_as_backslash) {
            line += "{dollar}";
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
    const Charset charset = choose_charset(record, detect_flavour(record)).charset;
    std::vector<Text> lines;
    lines.reserve(record.fields.size() + 1);
    std::string line = "=LDR  ";
    append_escaped(line, record.leader, true);
    lines.push_back(convert_text(line, charset, form));
    for (const Field &field : record.fields) {
        line.clear();
        line.push_back('=');
        append_escaped(line, field.tag, false);
        line += "  ";
        if (field.control) {
            append_escaped(line, field.data, true);
        } else {
            append_escaped(line, field.indicators, true);
            // Text before the first delimiter (damage) is shown as it stands, without a '$'.
            const bool leading_text = !field.data.empty() && field.data.front() != kSubfieldDelimiter;
            bool first = true;
            for (const Subfield &subfield : record.subfields(field)) {
                if (!(first && leading_text)) {
                    line += '$';
                    append_escaped(line, std::string_view(&subfield.code, 1), false);
                }
                append_escaped(line, subfield.value, false);
                first = false;
            }
        }
        lines.push_back(convert_text(line, charset, form));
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
