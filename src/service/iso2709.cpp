/*
 * Writes and reads ISO 2709 records. RecordBuilder keeps fields in memory and lays out leader,
 * directory and data only in build(). read_fields, subfield_values and split_records return views
 * into the caller's bytes, so those bytes must outlive the results. The readers skip malformed
 * parts or fall back instead of failing.
 */
#include "service/iso2709.h"

#include <cstdio>
#include <optional>

namespace lorvane::service::iso2709 {

namespace {

constexpr std::size_t kLeaderLength = 24;
constexpr std::size_t kEntryLength = 12;

// A value wider than width keeps all its digits.
std::string zero_padded(std::size_t value, int width)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*zu", width, value);
    return buffer;
}

// Digits only, with no sign or spaces; empty text is refused.
std::optional<std::size_t> read_number(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::size_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

// Bytes that may sit between records in a file: line breaks and the DOS end-of-file mark.
bool is_separator(char c)
{
    return c == '\n' || c == '\r' || c == '\x1A';
}

} // namespace

RecordBuilder::RecordBuilder(std::string_view leader) : leader_(leader.substr(0, kLeaderLength))
{
    leader_.resize(kLeaderLength, ' ');
}

void RecordBuilder::add_control_field(std::string_view tag, std::string_view data)
{
    Bytes bytes(data);
    bytes += kFieldTerminator;
    fields_.push_back({std::string(tag), std::move(bytes)});
}

void RecordBuilder::add_data_field(std::string_view tag, std::string_view indicators,
                                   const std::vector<Subfield> &subfields)
{
    Bytes bytes(indicators);
    for (const Subfield &subfield : subfields) {
        bytes += kSubfieldDelimiter;
        bytes += subfield.code;
        bytes += subfield.value;
    }
    bytes += kFieldTerminator;
    fields_.push_back({std::string(tag), std::move(bytes)});
}

Bytes RecordBuilder::build() const
{
    Bytes directory;
    Bytes data;
    // Each directory entry is the tag, a 4-digit field length (terminator included) and a 5-digit
    // offset into the data area, so tags must be three characters. One "001" field of 11 bytes
    // gives entry "001001100000", base 24 + 13 = 37 and total 37 + 11 + 1 = 49.
    for (const Field &field : fields_) {
        directory += field.tag;
        directory += zero_padded(field.data.size(), 4);
        directory += zero_padded(data.size(), 5);
        data += field.data;
    }
    directory += kFieldTerminator;
    const std::size_t base = kLeaderLength + directory.size();
    const std::size_t total = base + data.size() + 1;
    std::string leader = leader_;
    // Only leader positions 0-4 and 12-16 change; the rest comes from the constructor.
    leader.replace(0, 5, zero_padded(total, 5));
    leader.replace(12, 5, zero_padded(base, 5));
    Bytes record;
    record.reserve(total);
    record += leader;
    record += directory;
    record += data;
    record += kRecordTerminator;
    return record;
}

std::vector<FieldView> read_fields(std::string_view record)
{
    std::vector<FieldView> fields;
    if (record.size() < kLeaderLength)
        return fields;
    // The base address comes from leader positions 12-16; if it is unreadable or lies past the
    // record, no fields are returned.
    const auto base = read_number(record.substr(12, 5));
    if (!base || *base > record.size())
        return fields;
    // The directory ends at its field terminator, which also must lie before the data.
    const std::size_t directory_end = record.find(kFieldTerminator, kLeaderLength);
    // Without a terminator, find gives npos and the base address alone bounds the directory.
    const std::size_t end = std::min(directory_end, *base);
    for (std::size_t pos = kLeaderLength; pos + kEntryLength <= end; pos += kEntryLength) {
        const std::string_view entry = record.substr(pos, kEntryLength);
        const auto length = read_number(entry.substr(3, 4));
        const auto start = read_number(entry.substr(7, 5));
        // Entries with non-digit numbers, a zero length or data running past the record are
        // skipped, and reading goes on with the next entry.
        if (!length || !start || *base + *start + *length > record.size() || *length == 0)
            continue;
        std::string_view data = record.substr(*base + *start, *length);
        // The terminator is removed only when present, so a damaged field keeps its last byte.
        if (data.back() == kFieldTerminator)
            data.remove_suffix(1);
        fields.push_back({entry.substr(0, 3), data});
    }
    return fields;
}

std::vector<std::string_view> subfield_values(std::string_view field_data, char code)
{
    std::vector<std::string_view> values;
    // Each delimiter opens a subfield running to the next delimiter or the end. Bytes before the
    // first delimiter, such as the indicators, are ignored, and empty subfields are skipped. For
    // indicators "1 " and subfields "aTitle" and "fAuthor", code 'a' gives {"Title"}.
    std::size_t pos = field_data.find(kSubfieldDelimiter);
    while (pos != std::string_view::npos) {
        const std::size_t next = field_data.find(kSubfieldDelimiter, pos + 1);
        const std::string_view subfield =
            field_data.substr(pos + 1, next == std::string_view::npos ? next : next - pos - 1);
        if (!subfield.empty() && subfield.front() == code)
            values.push_back(subfield.substr(1));
        pos = next;
    }
    return values;
}

std::vector<std::string_view> split_records(std::string_view file_bytes)
{
    std::vector<std::string_view> records;
    std::size_t pos = 0;
    while (pos < file_bytes.size()) {
        if (is_separator(file_bytes[pos])) {
            ++pos;
            continue;
        }
        const std::string_view rest = file_bytes.substr(pos);
        std::size_t length = 0;
        // A declared length is used only if it covers at least a leader, fits in the rest and ends
        // on a record terminator. Otherwise the record runs to the next terminator or the end.
        // Each pass advances at least one byte, so the loop always ends.
        if (const auto declared = read_number(rest.substr(0, 5)); declared && *declared >= kLeaderLength &&
                                                                  *declared <= rest.size() &&
                                                                  rest[*declared - 1] == kRecordTerminator) {
            length = *declared;
        } else {
            const std::size_t terminator = rest.find(kRecordTerminator);
            length = terminator == std::string_view::npos ? rest.size() : terminator + 1;
        }
        records.push_back(rest.substr(0, length));
        pos += length;
    }
    return records;
}

} // namespace lorvane::service::iso2709
