#include "marc/record_files.h"

#include <optional>
#include <string>

#include "marc/iso2709_reader.h"
#include "marc/marc8.h"
#include "marc/mnemonic.h"
#include "marc/record_charset.h"
#include "text/gbk_codec.h"

namespace lorvane::marc {
namespace {

enum class XmlPlace { Text, Attribute };

// `raw` (in `charset`) as XML character data or attribute text, in UTF-8. The conversion leaves
// valid UTF-8 (no surrogates); of that, XML 1.0 cannot hold the C0 controls other than tab, line
// feed and carriage return, nor U+FFFE and U+FFFF: they become U+FFFD. The white space a reader
// would normalise (a carriage return in text; tab, line feed and carriage return in an
// attribute) is written as a character reference, so it reads back as it was.
void append_xml(Text &out, std::string_view raw, Charset charset, XmlPlace place = XmlPlace::Text)
{
    const Text utf8 = convert_text(raw, charset, Charset::Utf8);
    const std::size_t size = utf8.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = utf8[i];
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
            out += place == XmlPlace::Attribute ? "&#9;" : "\t";
            break;
        case '\n':
            out += place == XmlPlace::Attribute ? "&#10;" : "\n";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\xEF':
            // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
            if (i + 2 < size && utf8[i + 1] == '\xBF' && (utf8[i + 2] == '\xBE' || utf8[i + 2] == '\xBF')) {
                gbk::append_utf8(out, gbk::kReplacement);
                i += 2;
            } else {
                out += c;
            }
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                gbk::append_utf8(out, gbk::kReplacement);
            else
                out += c;
        }
    }
}

// The leader as the file holds it: the text is UTF-8 there whatever the record's own character
// set, and position 9 says so ('a'), so that no reader decodes it as MARC-8.
void append_leader(Text &out, std::string_view leader, Charset charset)
{
    std::string written(leader);
    if (written.size() > 9)
        written[9] = 'a';
    append_xml(out, written, charset);
}

void append_record(Text &out, const Record &record)
{
    const Charset charset = record.charset;
    // The leader, tags, indicators and subfield codes of a MARC-8 record are ASCII, read as the
    // UTF-8 they are; its texts are decoded.
    const Charset fixed = charset == Charset::Marc8 ? Charset::Utf8 : charset;
    out += "  <record>\n    <leader>";
    append_leader(out, record.leader, fixed);
    out += "</leader>\n";
    for (const Field &field : record.fields) {
        if (field.control) {
            out += "    <controlfield tag=\"";
            append_xml(out, field.tag, fixed, XmlPlace::Attribute);
            out += "\">";
            append_xml(out, field.data, charset);
            out += "</controlfield>\n";
            continue;
        }
        out += "    <datafield tag=\"";
        append_xml(out, field.tag, fixed, XmlPlace::Attribute);
        for (std::size_t i = 0; i < 2; ++i) {
            out += i == 0 ? "\" ind1=\"" : "\" ind2=\"";
            append_xml(out, i < field.indicators.size() ? field.indicators.substr(i, 1) : " ", fixed,
                       XmlPlace::Attribute);
        }
        out += "\">\n";
        for (const Subfield &subfield : record.subfields(field)) {
            out += "      <subfield code=\"";
            append_xml(out, std::string_view(subfield.code == '\0' ? " " : &subfield.code, 1), fixed,
                       XmlPlace::Attribute);
            out += "\">";
            append_xml(out, subfield.value, charset);
            out += "</subfield>\n";
        }
        out += "    </datafield>\n";
    }
    out += "  </record>\n";
}

// A MARC-8 record's lines in the UTF-8 file are those of the UTF-8 record it converts to (leader
// position 9 'a', the lengths of that record), so that the file reads back as a record in the
// character set its text is in; a damaged record, which is not converted, is shown as read with
// position 9 'a' too.
Text utf8_mnemonic_of_marc8(std::string_view bytes)
{
    if (const std::optional<std::string> converted = marc8_record_to_utf8(bytes))
        return mnemonic_text(parse_record(*converted).record, Charset::Utf8);
    std::string declared(bytes);
    if (declared.size() > 9)
        declared[9] = 'a';
    ParsedRecord parsed = parse_record(declared);
    parsed.record.charset = Charset::Marc8;
    return mnemonic_text(parsed.record, Charset::Utf8);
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
        out += parsed.record.charset == Charset::Marc8 ? utf8_mnemonic_of_marc8(bytes)
                                                       : mnemonic_text(parsed.record, Charset::Utf8);
        out += "\r\n";
    }
    return out;
}

} // namespace lorvane::marc
