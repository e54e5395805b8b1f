#include "marc/record_files.h"

#include "marc/flavour.h"
#include "marc/iso2709_reader.h"
#include "marc/mnemonic.h"
#include "marc/record_charset.h"

namespace lorvane::marc {
namespace {

// `raw` (in `charset`) as XML character data or attribute text, in UTF-8.
void append_xml(Text &out, std::string_view raw, Charset charset)
{
    for (const char c : convert_text(raw, charset, Charset::Utf8)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
        case '\n':
        case '\r':
            out += c;
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\xEF\xBF\xBD"; // U+FFFD: XML 1.0 has no way to write these
            else
                out += c;
        }
    }
}

void append_record(Text &out, const Record &record)
{
    const Charset charset = choose_charset(record, detect_flavour(record)).charset;
    out += "  <record>\n    <leader>";
    append_xml(out, record.leader, charset);
    out += "</leader>\n";
    for (const Field &field : record.fields) {
        if (field.control) {
            out += "    <controlfield tag=\"";
            append_xml(out, field.tag, charset);
            out += "\">";
            append_xml(out, field.data, charset);
            out += "</controlfield>\n";
            continue;
        }
        out += "    <datafield tag=\"";
        append_xml(out, field.tag, charset);
        for (std::size_t i = 0; i < 2; ++i) {
            out += i == 0 ? "\" ind1=\"" : "\" ind2=\"";
            append_xml(out, i < field.indicators.size() ? field.indicators.substr(i, 1) : " ", charset);
        }
        out += "\">\n";
        for (const Subfield &subfield : record.subfields(field)) {
            out += "      <subfield code=\"";
            append_xml(out, std::string_view(subfield.code == '\0' ? " " : &subfield.code, 1), charset);
            out += "\">";
            append_xml(out, subfield.value, charset);
            out += "</subfield>\n";
        }
        out += "    </datafield>\n";
    }
    out += "  </record>\n";
}

} // namespace

Text marcxml_collection(std::span<const std::string_view> records)
{
    Text out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<collection xmlns=\"http://www.loc.gov/MARC21/slim\">\n";
    ParsedRecord parsed;
    for (const std::string_view bytes : records) {
        if (bytes.empty())
            continue;
        parse_record(bytes, parsed);
        append_record(out, parsed.record);
    }
    out += "</collection>\n";
    return out;
}

Text mnemonic_file(std::span<const std::string_view> records)
{
    Text out;
    ParsedRecord parsed;
    for (const std::string_view bytes : records) {
        if (bytes.empty())
            continue;
        parse_record(bytes, parsed);
        out += mnemonic_text(parsed.record, Charset::Utf8);
        out += "\r\n";
    }
    return out;
}

} // namespace lorvane::marc
