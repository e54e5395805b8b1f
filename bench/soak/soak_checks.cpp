/*
 * Checks fault-soak output from its bytes alone. check_marc_export walks an export using each
 * record's five-digit leader length, passes each slice to record_problem for the terminator, base
 * address and directory checks, then requires CR LF after it. It stops at the first problem and
 * reports how many whole records came before. digits_at parses every numeric leader and directory
 * field.
 */
#include "soak_checks.h"

#include <algorithm>

#include "service/iso2709.h"
#include "support/figure.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lorvane::soak {

namespace {

// Returns nullopt when the span runs past the end or holds any non-digit, so a cut-off or garbled
// field never reads as a number.
std::optional<std::size_t> digits_at(std::string_view bytes, std::size_t at, std::size_t count)
{
    if (at + count > bytes.size())
        return std::nullopt;
    std::size_t value = 0;
    for (char c : bytes.substr(at, count)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

constexpr std::size_t kLeaderLength = 24;
constexpr std::size_t kDirectoryEntryLength = 12;

// Problems of one record that is exactly `record` long; empty when it is whole.
std::string record_problem(std::string_view record)
{
    // record_problem is only called with at least 26 bytes (checked by the caller), so back() is
    // never taken on an empty view.
    if (record.back() != '\x1D')
        return "no record terminator where the leader's length ends";
    const auto base = digits_at(record, 12, 5);
    // The base address must leave room for the leader and the directory's terminator, and must
    // point inside the record.
    if (!base || *base < kLeaderLength + 1 || *base > record.size() - 1)
        return "base address outside the record";
    if (record[*base - 1] != '\x1E')
        return "directory not ended by a field terminator";
    // For example, base 49 leaves 49 - 1 - 24 = 24 directory bytes: two 12-byte entries.
    const std::size_t directory = *base - 1 - kLeaderLength;
    if (directory % kDirectoryEntryLength != 0)
        return "directory not a whole number of entries";
    // Field starts are offsets from the base address, and the data ends before the record
    // terminator.
    const std::size_t data = record.size() - 1 - *base;
    for (std::size_t at = kLeaderLength; at < *base - 1; at += kDirectoryEntryLength) {
        const auto length = digits_at(record, at + 3, 4);
        const auto start = digits_at(record, at + 7, 5);
        if (!length || !start || *start + *length > data)
            return "directory entry outside the record";
    }
    return {};
}

} // namespace

std::optional<std::string> record_isbn(std::string_view record)
{
    for (const service::iso2709::FieldView &field : service::iso2709::read_fields(record)) {
        if (field.tag != "010")
            continue;
        const auto values = service::iso2709::subfield_values(field.data, 'a');
        if (values.empty())
            return std::nullopt;
        std::string isbn(values.front());
        // Hyphens are removed so the ISBN compares against the form the lookup sends.
        std::erase(isbn, '-');
        return isbn;
    }
    return std::nullopt;
}

ExportCheck check_marc_export(std::string_view bytes)
{
    ExportCheck check;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::string where =
            " (record " + std::to_string(check.records + 1) + ", byte " + std::to_string(at) + ")";
        const auto length = digits_at(bytes, at, 5);
        if (!length) {
            check.problem = "no record length" + where;
            return check;
        }
        if (*length < kLeaderLength + 2) {
            check.problem = "record length shorter than a leader" + where;
            return check;
        }
        // The 2 extra bytes are the CR LF that must follow the record.
        if (at + *length + 2 > bytes.size()) {
            check.problem = "record cut off" + where;
            return check;
        }
        if (std::string problem = record_problem(bytes.substr(at, *length)); !problem.empty()) {
            check.problem = problem + where;
            return check;
        }
        if (bytes.substr(at + *length, 2) != "\r\n") {
            check.problem = "no CR LF after the record" + where;
            return check;
        }
        at += *length + 2;
        ++check.records;
    }
    return check;
}

long long trimmed_resident_bytes()
{
#if defined(__linux__) && defined(__GLIBC__)
    // malloc_trim returns free heap pages to the system first, so the figure reflects live memory.
    malloc_trim(0);
#endif
    return bench::resident_bytes();
}

} // namespace lorvane::soak
