#pragma once
// One MARC record as read from ISO 2709 bytes: the leader, and the fields in directory order.
// Every text is a view into the bytes that were read, in the record's own character set; the
// caller keeps those bytes alive as long as the record is used.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane::marc {

inline constexpr char kSubfieldDelimiter = '\x1F';
inline constexpr char kFieldTerminator = '\x1E';
inline constexpr char kRecordTerminator = '\x1D';
inline constexpr std::size_t kLeaderSize = 24;

// Which MARC format a record follows: MARC 21 (020 ISBN, 245 title, 260/264 publication) or
// UNIMARC, of which CNMARC is a national form (010 ISBN, 200 title, 210/214 publication).
enum class Flavour { Marc21, Unimarc };

// The character set of a record's texts. MARC-8 (MARC 21 records with leader/09 blank that hold
// it: marc/marc8_candidate.h) is read, never written: outputs are GBK or UTF-8.
enum class Charset { Gbk, Utf8, Marc8 };

struct Subfield {
    char code;              // '\0' for text that stands before the first delimiter of a field
    std::string_view value; // up to the next delimiter
};

struct Field {
    std::string_view tag;        // the three bytes of the directory entry
    std::string_view indicators; // data fields: two bytes (fewer when damaged); control fields: empty
    std::string_view data;       // control fields: the data; data fields: what follows the indicators
    std::uint32_t first_subfield = 0;
    std::uint32_t subfield_count = 0;
    bool control = false; // tags 001-009 (any tag starting "00")
};

struct Record {
    std::string_view leader; // 24 bytes, fewer only when the record is cut inside its leader
    std::vector<Field> fields;
    std::vector<Subfield> all_subfields; // of every data field, in order
    // Worked out once by the reading (detect_flavour, choose_charset); every output of the
    // record goes by them.
    Flavour flavour = Flavour::Marc21;
    Charset charset = Charset::Gbk;
    bool declared_utf8 = false; // MARC 21 leader/09 'a', UNIMARC 100 $a/26-29 "50"

    std::span<const Subfield> subfields(const Field &field) const;
    // The first field with `tag`, or nullptr.
    const Field *find(std::string_view tag) const;
    // The first value of subfield `code` in `field`; empty when it has none.
    std::string_view first_value(const Field &field, char code) const;
    // Every value of subfield `code` in `field`, in order.
    std::vector<std::string_view> values(const Field &field, char code) const;
};

// What could be read, plus a description of each problem found on the way (empty for a sound
// record). Problems are short English texts naming byte positions and tags, at most
// kMaxProblems of them and a last one saying that more were left out.
struct ParsedRecord {
    Record record;
    std::vector<std::string> problems;

    bool damaged() const { return !problems.empty(); }
    // The problems joined with "; "; empty for a sound record.
    std::string error() const;
};

inline constexpr std::size_t kMaxProblems = 16;

} // namespace lorvane::marc
