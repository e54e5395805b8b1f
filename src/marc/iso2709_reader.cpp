#include "marc/iso2709_reader.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "marc/flavour.h"
#include "marc/record_charset.h"
#include "marc/text_signs.h"
#include "text/text.h"

namespace lorvane::marc {
namespace {

bool read_number(std::string_view digits, std::size_t &value)
{
    if (digits.empty())
        return false;
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

// Bytes of a record quoted in a problem text: control and non-ASCII bytes become '?', so the
// text stays plain ASCII in either character set.
std::string shown(std::string_view bytes)
{
    std::string text(bytes);
    for (char &c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            c = '?';
    return text;
}

// Entries of one kind of directory damage, named once however many there are.
struct EntryCount {
    std::size_t count = 0;
    std::size_t first_entry = 0;
    std::string_view first_tag;

    void add(std::size_t entry, std::string_view tag)
    {
        if (count++ == 0) {
            first_entry = entry;
            first_tag = tag;
        }
    }
};

// The parts of the data area given to fields so far, never overlapping. Fields nearly always
// come in the order of their data: those spans are appended to a sorted list; the few out of
// that order go to a map, so a directory in any order costs O(n log n).
class TakenSpans {
public:
    explicit TakenSpans(std::size_t entries) { in_order_.reserve(entries); }

    // Whether byte `at` lies in a taken span; if not, `free_end` is where the next one starts
    // (`end` when none follows).
    bool taken(std::size_t at, std::size_t end, std::size_t &free_end) const
    {
        free_end = end;
        if (in_order_.empty() || at >= in_order_.back().second) {
            if (out_of_order_.empty())
                return false;
        } else {
            const auto next = std::upper_bound(in_order_.begin(), in_order_.end(), at,
                                               [](std::size_t value, const Span &span) { return value < span.first; });
            if (next != in_order_.begin() && std::prev(next)->second > at)
                return true;
            if (next != in_order_.end())
                free_end = next->first;
        }
        const auto next = out_of_order_.upper_bound(at);
        if (next != out_of_order_.begin() && std::prev(next)->second > at)
            return true;
        if (next != out_of_order_.end())
            free_end = std::min(free_end, next->first);
        return false;
    }

    // Takes [from, to), which must be free.
    void take(std::size_t from, std::size_t to)
    {
        if (in_order_.empty() || from >= in_order_.back().second)
            in_order_.emplace_back(from, to);
        else
            out_of_order_.emplace(from, to);
    }

private:
    using Span = std::pair<std::size_t, std::size_t>;
    std::vector<Span> in_order_;
    std::map<std::size_t, std::size_t> out_of_order_;
};

// The entries that wanted bytes another field holds.
struct DataAreaUse {
    explicit DataAreaUse(std::size_t entries) : spans(entries) {}

    TakenSpans spans;
    EntryCount inside;   // start inside a field already read
    EntryCount reaching; // would run on into a field already read
};

class Reader {
public:
    Reader(std::string_view bytes, ParsedRecord &into) : bytes_(bytes), out_(into), record_(into.record) {}

    void run();
    const TextSigns &signs() const { return signs_; }
    // The data area when the fields fill it one after the other (counted in one run), else empty.
    std::string_view fields_area() const { return fields_area_; }

private:
    void note(std::string text)
    {
        if (out_.problems.size() < kMaxProblems)
            out_.problems.push_back(std::move(text));
        else if (out_.problems.size() == kMaxProblems)
            out_.problems.emplace_back("further problems not listed");
    }

    std::string_view find_record();
    bool find_directory(std::string_view record, std::size_t end, std::string_view &directory, std::size_t &base);
    void read_entries(std::string_view record, std::size_t end, std::string_view directory, std::size_t base);
    void add_field(std::string_view tag, std::string_view span, std::size_t entry);
    void read_subfields(Field &field, std::size_t entry);
    void count_text_signs_of_fields(std::string_view data_area, std::size_t data_end);

    std::string_view bytes_;
    ParsedRecord &out_;
    Record &record_;
    TextSigns signs_;
    std::string_view fields_area_;
    // Whether the fields read so far lie one after the other from the base address, each
    // through its terminator, with ASCII indicators; `fields_end_` is where the last one ends.
    bool data_area_is_fields_ = true;
    std::size_t fields_end_ = 0;
};

std::string_view Reader::find_record()
{
    std::size_t declared = 0;
    const bool has_length = bytes_.size() >= 5 && read_number(bytes_.substr(0, 5), declared);
    if (has_length && declared > 0 && declared <= bytes_.size() && bytes_[declared - 1] == kRecordTerminator) {
        if (declared < bytes_.size())
            note(std::to_string(bytes_.size() - declared) + " bytes after the record terminator are not read");
        return bytes_.substr(0, declared);
    }
    const void *terminator = std::memchr(bytes_.data(), kRecordTerminator, bytes_.size());
    const std::size_t end = terminator == nullptr
                                ? bytes_.size()
                                : static_cast<std::size_t>(static_cast<const char *>(terminator) - bytes_.data()) + 1;
    if (!has_length)
        note("the record length in the leader (bytes 0-4) is not a number");
    else
        note("the leader gives a record length of " + std::to_string(declared) + " bytes, the record has " +
             std::to_string(end));
    if (terminator == nullptr)
        note("the record has no record terminator (0x1D)");
    else if (end < bytes_.size())
        note(std::to_string(bytes_.size() - end) + " bytes after the record terminator are not read");
    return bytes_.substr(0, end);
}

bool Reader::find_directory(std::string_view record, std::size_t end, std::string_view &directory, std::size_t &base)
{
    const std::string_view written = record.substr(12, 5);
    if (read_number(written, base) && base > kLeaderSize && base <= end && record[base - 1] == kFieldTerminator) {
        directory = record.substr(kLeaderSize, base - 1 - kLeaderSize);
        return true;
    }
    const std::size_t terminator = record.substr(0, end).find(kFieldTerminator, kLeaderSize);
    if (terminator == std::string_view::npos) {
        note("the base address in the leader (bytes 12-16) is \"" + shown(written) +
             "\" and no field terminator follows the leader: no directory to read");
        return false;
    }
    note("the base address in the leader (bytes 12-16) is \"" + shown(written) +
         "\", which does not end the directory; the directory is read up to the first field terminator (byte " +
         std::to_string(terminator) + ")");
    directory = record.substr(kLeaderSize, terminator - kLeaderSize);
    base = terminator + 1;
    return true;
}

void Reader::read_entries(std::string_view record, std::size_t end, std::string_view directory, std::size_t base)
{
    // Leader bytes 20-22 give the widths of an entry's length and start ("45" nearly always).
    const auto width = [this](std::size_t at, std::size_t usual) {
        const char c = record_.leader[at];
        return c >= '1' && c <= '9' ? static_cast<std::size_t>(c - '0') : usual;
    };
    const std::size_t length_width = width(20, 4);
    const std::size_t start_width = width(21, 5);
    const char extra = record_.leader[22];
    const std::size_t entry_size = 3 + length_width + start_width + (extra >= '0' && extra <= '9' ? extra - '0' : 0);
    if (directory.size() % entry_size != 0)
        note("the directory has " + std::to_string(directory.size()) + " bytes, not a whole number of " +
             std::to_string(entry_size) + "-byte entries; the last " + std::to_string(directory.size() % entry_size) +
             " are not read");
    const std::size_t entries = directory.size() / entry_size;
    const std::size_t data_end = end;
    DataAreaUse use(entries);
    fields_end_ = base;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::string_view entry = directory.substr(i * entry_size, entry_size);
        const std::string_view tag = entry.substr(0, 3);
        std::size_t length = 0;
        std::size_t start = 0;
        if (!read_number(entry.substr(3, length_width), length) ||
            !read_number(entry.substr(3 + length_width, start_width), start)) {
            note("directory entry " + std::to_string(i + 1) + " (\"" + shown(entry) + "\") is not well formed");
            continue;
        }
        if (start >= data_end - base) {
            note("field " + shown(tag) + " (entry " + std::to_string(i + 1) + ") starts at byte " +
                 std::to_string(base + start) + ", beyond the end of the record data (byte " +
                 std::to_string(data_end) + ")");
            continue;
        }
        const std::size_t from = base + start;
        // Bytes another field already holds are never read again: otherwise a directory whose
        // entries all point at one large area multiplies it in every output.
        std::size_t free_end = data_end;
        if (use.spans.taken(from, data_end, free_end)) {
            use.inside.add(i + 1, tag);
            continue;
        }
        const std::size_t wanted_end = length > data_end - from ? data_end : from + length;
        const std::size_t limit = std::min(wanted_end, free_end);
        std::string_view span = record.substr(from, limit - from);
        // A field ends at its terminator whatever its length says: the scan stops there, so each
        // byte of the data area is looked at once.
        const std::size_t terminator = span.find(kFieldTerminator);
        if (terminator != std::string_view::npos && terminator + 1 < span.size())
            span = span.substr(0, terminator + 1);
        if (length > data_end - from)
            note("field " + shown(tag) + " (entry " + std::to_string(i + 1) + ") is " + std::to_string(length) +
                 " bytes from byte " + std::to_string(from) + ", past the end of the record data (byte " +
                 std::to_string(data_end) + "); read up to its terminator");
        else if (span.size() < limit - from)
            note("field " + shown(tag) + " (entry " + std::to_string(i + 1) + ") is " + std::to_string(length) +
                 " bytes from byte " + std::to_string(from) + ", but its field terminator is at byte " +
                 std::to_string(from + span.size() - 1) + "; read up to it");
        else if (limit < wanted_end)
            use.reaching.add(i + 1, tag);
        if (!span.empty())
            use.spans.take(from, from + span.size());
        if (from != fields_end_ || span.empty() || span.back() != kFieldTerminator)
            data_area_is_fields_ = false;
        fields_end_ = from + span.size();
        add_field(tag, span, i + 1);
    }
    if (use.inside.count > 0)
        note(std::to_string(use.inside.count) + " directory entries (the first: entry " +
             std::to_string(use.inside.first_entry) + ", field " + shown(use.inside.first_tag) +
             ") start inside a field read before them; they are not read");
    if (use.reaching.count > 0)
        note(std::to_string(use.reaching.count) + " fields (the first: field " + shown(use.reaching.first_tag) +
             ", entry " + std::to_string(use.reaching.first_entry) +
             ") reach into a field read before them; each is cut where that field begins");
    count_text_signs_of_fields(record.substr(base, data_end - base), data_end);
}

// The character set's signs of the fields' indicators and data. When the fields fill the data
// area one after the other, the area is counted in one run: the terminators between them are
// ASCII and end every UTF-8 character, so the count is the same as field by field, only
// without a start and an end for each of the record's short parts.
void Reader::count_text_signs_of_fields(std::string_view data_area, std::size_t data_end)
{
    if (data_area_is_fields_ && fields_end_ == data_end) {
        count_text_signs(data_area, signs_);
        fields_area_ = data_area;
        return;
    }
    for (const Field &field : record_.fields) {
        count_text_signs(field.indicators, signs_);
        count_text_signs(field.data, signs_);
    }
}

void Reader::add_field(std::string_view tag, std::string_view span, std::size_t entry)
{
    if (!span.empty() && span.back() == kFieldTerminator)
        span.remove_suffix(1);
    else
        note("field " + shown(tag) + " (entry " + std::to_string(entry) + ") does not end with a field terminator");
    Field field;
    field.tag = tag;
    field.control = tag.size() == 3 && tag[0] == '0' && tag[1] == '0';
    if (field.control) {
        field.data = span;
        record_.fields.push_back(field);
        return;
    }
    std::size_t indicators = std::min<std::size_t>(2, span.size());
    const std::size_t delimiter = span.substr(0, indicators).find(kSubfieldDelimiter);
    if (delimiter != std::string_view::npos)
        indicators = delimiter;
    if (indicators != 2)
        note("field " + shown(tag) + " (entry " + std::to_string(entry) + ") has " + std::to_string(indicators) +
             " indicator bytes, not 2");
    field.indicators = span.substr(0, indicators);
    field.data = span.substr(indicators);
    if (!is_ascii(field.indicators))
        data_area_is_fields_ = false;
    read_subfields(field, entry);
    record_.fields.push_back(field);
}

void Reader::read_subfields(Field &field, std::size_t entry)
{
    field.first_subfield = static_cast<std::uint32_t>(record_.all_subfields.size());
    const std::string_view data = field.data;
    const char *const begin = data.data();
    const char *const end = begin + data.size();
    const char *at = static_cast<const char *>(std::memchr(begin, kSubfieldDelimiter, data.size()));
    if (at == nullptr)
        at = end;
    if (at != begin) {
        record_.all_subfields.push_back({'\0', data.substr(0, static_cast<std::size_t>(at - begin))});
        note("field " + shown(field.tag) + " (entry " + std::to_string(entry) + ") has " + std::to_string(at - begin) +
             " bytes before its first subfield");
    }
    while (at != end) {
        const char *const value = at + 1;
        const void *next_found = std::memchr(value, kSubfieldDelimiter, static_cast<std::size_t>(end - value));
        const char *const next = next_found == nullptr ? end : static_cast<const char *>(next_found);
        if (next == value)
            note("field " + shown(field.tag) + " (entry " + std::to_string(entry) + ") has a subfield without a code");
        else
            record_.all_subfields.push_back(
                {*value, std::string_view(value + 1, static_cast<std::size_t>(next - value - 1))});
        at = next;
    }
    field.subfield_count = static_cast<std::uint32_t>(record_.all_subfields.size() - field.first_subfield);
}

void Reader::run()
{
    record_.leader = {};
    record_.fields.clear();
    record_.all_subfields.clear();
    out_.problems.clear();
    if (bytes_.empty()) {
        note("the record is empty");
        return;
    }
    const std::string_view record = find_record();
    if (record.size() < kLeaderSize) {
        record_.leader = record;
        note("the record has " + std::to_string(record.size()) + " bytes, fewer than its 24-byte leader");
        return;
    }
    record_.leader = record.substr(0, kLeaderSize);
    const std::size_t end = record.back() == kRecordTerminator ? record.size() - 1 : record.size();
    std::string_view directory;
    std::size_t base = 0;
    if (find_directory(record, end, directory, base))
        read_entries(record, end, directory, base);
}

} // namespace

ParsedRecord parse_record(std::string_view bytes)
{
    ParsedRecord parsed;
    parse_record(bytes, parsed);
    return parsed;
}

void parse_record(std::string_view bytes, ParsedRecord &into)
{
    Reader reader(bytes, into);
    reader.run();
    Record &record = into.record;
    record.flavour = detect_flavour(record);
    const CharsetChoice choice = choose_charset(record, record.flavour, reader.signs(), reader.fields_area());
    record.charset = choice.charset;
    record.declared_utf8 = choice.declared_utf8;
}

} // namespace lorvane::marc
