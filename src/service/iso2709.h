#pragma once
// ISO 2709 records: building them (leader, directory, fields, terminators) and reading the
// parts the catalogue needs from records that may be damaged.
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace lorvane::service::iso2709 {

inline constexpr char kSubfieldDelimiter = '\x1F';
inline constexpr char kFieldTerminator = '\x1E';
inline constexpr char kRecordTerminator = '\x1D';

struct Subfield {
    char code;
    Text value;
};

// Collects fields in the order given and lays them out as one record.
class RecordBuilder {
public:
    // `leader` gives the 24 leader characters; its length (0-4) and base address (12-16) are
    // filled in by build(). A shorter text is padded with spaces.
    explicit RecordBuilder(std::string_view leader);

    void add_control_field(std::string_view tag, std::string_view data);
    void add_data_field(std::string_view tag, std::string_view indicators, const std::vector<Subfield> &subfields);

    // The record bytes, ending with the record terminator.
    Bytes build() const;

private:
    struct Field {
        std::string tag;
        Bytes data; // with its field terminator
    };
    std::string leader_;
    std::vector<Field> fields_;
};

// One field found through the directory of a record.
struct FieldView {
    std::string_view tag;
    std::string_view data; // without the field terminator
};

// The fields the directory of `record` points at, in directory order (views into `record`). Entries that are not
// well formed or point outside the record are skipped; a record whose leader or directory
// cannot be read gives no fields.
std::vector<FieldView> read_fields(std::string_view record);

// Every value of subfield `code` in the data of a data field.
std::vector<std::string_view> subfield_values(std::string_view field_data, char code);

// Splits the bytes of a file into records without ever stopping: a record runs to the length
// its leader gives when that length ends on a record terminator, otherwise up to and including
// the next record terminator (or the end of the file). Line breaks and end-of-file marks
// between records are skipped.
std::vector<std::string_view> split_records(std::string_view file_bytes);

} // namespace lorvane::service::iso2709
