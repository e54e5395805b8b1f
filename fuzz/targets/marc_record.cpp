// The record layer's ISO 2709 reader on one cell's bytes, then everything built on what it read:
// flavour, character set, summary, the mnemonic form in both GBK and UTF-8 (also with the texts
// read as MARC-8, whatever the reading chose, so YAZ's decoder gets every input), the export
// files (MARCXML, mnemonic text) and the whole record converted from MARC-8 to UTF-8. No output
// may grow faster than the record: each stays within 32 times the input and 4 KiB.
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "marc/flavour.h"
#include "marc/iso2709_reader.h"
#include "marc/marc8.h"
#include "marc/mnemonic.h"
#include "marc/record_charset.h"
#include "marc/record_files.h"
#include "marc/summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane::marc;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // Checks by address that a part lies within the input; an empty part passes wherever it
    // points.
    const auto inside = [&bytes](std::string_view part) {
        return part.empty() ||
               (part.data() >= bytes.data() && part.data() + part.size() <= bytes.data() + bytes.size());
    };
    // Each output may grow with the record: a 100-byte record allows 32 * 100 + 4096 = 7296 bytes.
    const std::size_t bound = 32 * size + 4096;
    // Aborts through check, so an oversized output is kept by the fuzzer as a crash.
    const auto bounded = [bound](std::size_t output_size) {
        lorvane::fuzz::check(output_size <= bound, "an output is at most 32 times the record and 4 KiB");
    };

    const ParsedRecord parsed = parse_record(bytes);
    const Record &record = parsed.record;
    // The leader is a view into the input and never longer than kLeaderSize, even on a short
    // input.
    lorvane::fuzz::check(inside(record.leader) && record.leader.size() <= kLeaderSize, "the leader is in the input");
    // The problem list may hold at most kMaxProblems + 1 entries, whatever the input.
    lorvane::fuzz::check(parsed.problems.size() <= kMaxProblems + 1, "problems are capped");
    // Zero bytes must never read as a sound record.
    lorvane::fuzz::check(!bytes.empty() || parsed.damaged(), "empty input is damaged");
    std::size_t subfields = 0;
    std::size_t field_bytes = 0;
    // Every field's tag, indicators and data must be views into the input; a tag is exactly three
    // bytes.
    for (const Field &field : record.fields) {
        lorvane::fuzz::check(inside(field.tag) && field.tag.size() == 3, "a tag is three bytes of the input");
        lorvane::fuzz::check(inside(field.indicators) && inside(field.data), "a field is a part of the input");
        lorvane::fuzz::check(field.indicators.size() <= 2, "at most two indicators");
        lorvane::fuzz::check(!field.control || field.subfield_count == 0, "control fields have no subfields");
        // A subfield's value may not start before its field's data.
        for (const Subfield &subfield : record.subfields(field))
            lorvane::fuzz::check(inside(subfield.value) && subfield.value.data() >= field.data.data(),
                                 "a subfield is a part of its field");
        // These sums tie the per-field counts to the record's flat subfield list and to the
        // input's size.
        subfields += field.subfield_count;
        field_bytes += field.indicators.size() + field.data.size();
    }
    lorvane::fuzz::check(subfields == record.all_subfields.size(), "every subfield belongs to one field");
    // Indicators and data summing to more than the input would mean some byte was counted in two
    // fields.
    lorvane::fuzz::check(field_bytes <= size, "no byte is read into two fields");
    // Works out flavour and character set again from the fields read, to compare with what
    // parse_record stored.
    const CharsetChoice counted = choose_charset(record, detect_flavour(record));
    lorvane::fuzz::check(record.flavour == detect_flavour(record) && record.charset == counted.charset &&
                             record.declared_utf8 == counted.declared_utf8,
                         "the facts the reading worked out are those of the fields it read");

    // The copy claims MARC-8, so the MARC-8 decoder runs on every input whatever charset the
    // reading chose.
    Record as_marc8 = record;
    as_marc8.charset = Charset::Marc8;
    // The cast gives both pointers the same type, so they form one braced list.
    for (const Record *shown : {&record, static_cast<const Record *>(&as_marc8)}) {
        // Each UTF-8 summary part must be valid UTF-8, however broken the record's bytes.
        const Summary utf8 = summarize(*shown, Charset::Utf8);
        for (const std::string &part : {utf8.isbn, utf8.title, utf8.publication, utf8.price})
            lorvane::fuzz::check(is_valid_utf8(part), "the UTF-8 summary is valid UTF-8");
        bounded(utf8.isbn.size() + utf8.title.size() + utf8.publication.size() + utf8.price.size());
        const Summary gbk = summarize(*shown, Charset::Gbk);
        bounded(gbk.isbn.size() + gbk.title.size() + gbk.publication.size() + gbk.price.size());
        for (const Charset form : {Charset::Utf8, Charset::Gbk}) {
            const std::vector<lorvane::Text> lines = mnemonic_lines(*shown, form);
            // The first line is the leader's; one follows for each field.
            lorvane::fuzz::check(lines.size() == shown->fields.size() + 1, "one line per field and the leader");
            std::size_t text_size = 0;
            for (const lorvane::Text &line : lines) {
                for (const char c : line)
                    lorvane::fuzz::check(static_cast<unsigned char>(c) >= 0x20,
                                         "a mnemonic line holds no control byte");
                lorvane::fuzz::check(form == Charset::Gbk || is_valid_utf8(line), "UTF-8 lines are valid UTF-8");
                // Two bytes per line are allowed for the line break between lines.
                text_size += line.size() + 2;
            }
            // The record view shows the UTF-8 lines and the problems.
            bounded(text_size + (form == Charset::Utf8 ? parsed.error().size() : 0));
        }
    }

    // The export functions take a list of cells; this one holds the whole input.
    const std::vector<std::string_view> cells = {bytes};
    const lorvane::Text xml = marcxml_collection(cells);
    lorvane::fuzz::check(is_valid_utf8(xml), "MARCXML is valid UTF-8");
    bounded(xml.size());
    const lorvane::Text mrk = mnemonic_file(cells);
    lorvane::fuzz::check(is_valid_utf8(mrk), "the mnemonic file is valid UTF-8");
    bounded(mrk.size());

    // A sound record converts to a sound one: the same fields, subfields and codes, each text the
    // MARC-8 reading of the original, leader/09 'a', the lengths its own.
    if (const std::optional<std::string> converted = marc8_record_to_utf8(bytes)) {
        // A converted record must stay within the same bound as every other output.
        bounded(converted->size());
        // marc8_record_to_utf8 may return a record only for input that parse_record found
        // undamaged.
        lorvane::fuzz::check(!parsed.damaged(), "only a sound record is converted");
        // The converted bytes are read again by the same reader.
        const ParsedRecord read = parse_record(*converted);
        // Leader byte 9 must be 'a', and the first five leader bytes, read as a decimal number,
        // must equal the converted length.
        lorvane::fuzz::check(!read.damaged() && read.record.leader[9] == 'a' &&
                                 std::stoul(std::string(read.record.leader.substr(0, 5))) == converted->size(),
                             "the converted record is sound and says UTF-8");
        lorvane::fuzz::check(read.record.fields.size() == record.fields.size() &&
                                 read.record.all_subfields.size() == record.all_subfields.size(),
                             "the converted record has the original's fields and subfields");
        // Fields are compared by position: tag and indicators unchanged, and a control field's
        // data is its MARC-8 text converted to UTF-8.
        for (std::size_t i = 0; i < record.fields.size(); ++i)
            lorvane::fuzz::check(
                read.record.fields[i].tag == record.fields[i].tag &&
                    read.record.fields[i].indicators == record.fields[i].indicators &&
                    (!record.fields[i].control ||
                     read.record.fields[i].data == convert_text(record.fields[i].data, Charset::Marc8, Charset::Utf8)),
                "a converted field keeps its tag and indicators; a control field is decoded");
        // Subfields are compared by position in the flat list: same code, value converted from
        // MARC-8 to UTF-8.
        for (std::size_t i = 0; i < record.all_subfields.size(); ++i)
            lorvane::fuzz::check(read.record.all_subfields[i].code == record.all_subfields[i].code &&
                                     read.record.all_subfields[i].value ==
                                         convert_text(record.all_subfields[i].value, Charset::Marc8, Charset::Utf8),
                                 "a converted subfield is the original decoded");
    }
    return 0;
}
