// A MARC-8 record written anew in UTF-8: read by the record layer's reader, every text decoded on
// its own (each subfield starts in MARC-8's default sets, as YAZ's own record conversion does
// it), laid out with a new directory.
#include <cstdio>

#include "marc/iso2709_reader.h"
#include "marc/marc8.h"

namespace lorvane::marc {
namespace {

constexpr std::size_t kMaxFieldLength = 9'999;   // four digits in a directory entry
constexpr std::size_t kMaxRecordLength = 99'999; // five digits in the leader and the entries

// `number` in `digits` decimal digits at `at` of `text`.
void write_number(std::string &text, std::size_t at, std::size_t number, int digits)
{
    char written[8];
    std::snprintf(written, sizeof written, "%0*zu", digits, number);
    text.replace(at, static_cast<std::size_t>(digits), written);
}

} // namespace

std::optional<std::string> marc8_record_to_utf8(std::string_view iso2709)
{
    const ParsedRecord parsed = parse_record(iso2709);
    const Record &record = parsed.record;
    if (parsed.damaged())
        return std::nullopt;
    Marc8Decoder decoder;
    if (!decoder.ready())
        return std::nullopt;
    std::string directory;
    std::string data;
    for (const Field &field : record.fields) {
        const std::size_t start = data.size();
        if (field.control) {
            decoder.decode(field.data, data);
        } else {
            data += field.indicators;
            for (const Subfield &subfield : record.subfields(field)) {
                data += kSubfieldDelimiter;
                data += subfield.code;
                decoder.decode(subfield.value, data);
            }
        }
        data += kFieldTerminator;
        const std::size_t length = data.size() - start;
        if (length > kMaxFieldLength || start > kMaxRecordLength)
            return std::nullopt;
        directory += field.tag;
        directory += "000000000";
        write_number(directory, directory.size() - 9, length, 4);
        write_number(directory, directory.size() - 5, start, 5);
    }
    directory += kFieldTerminator;
    const std::size_t base = kLeaderSize + directory.size();
    const std::size_t length = base + data.size() + 1;
    if (length > kMaxRecordLength)
        return std::nullopt;
    std::string out(record.leader);
    write_number(out, 0, length, 5);
    out[9] = 'a';
    write_number(out, 12, base, 5);
    out.replace(20, 3, "450");
    out.reserve(length);
    out += directory;
    out += data;
    out += kRecordTerminator;
    return out;
}

} // namespace lorvane::marc
