#include "targets/record_choice.h"

#include "marc/iso2709_reader.h"
#include "targets/isbn_query.h"

namespace lorvane::targets {
namespace {

bool names_isbn(const marc::Record &record, const std::vector<std::string> &forms)
{
    // Each flavour has its own ISBN field; the other one means something else there (010 is
    // MARC 21's LCCN).
    const std::string_view tag = record.flavour == marc::Flavour::Unimarc ? "010" : "020";
    for (const marc::Field &field : record.fields)
        if (field.tag == tag)
            for (const std::string_view value : record.values(field, 'a'))
                if (isbn_matches(value, forms))
                    return true;
    return false;
}

} // namespace

std::size_t choose_record(const std::vector<Text> &records, const std::vector<std::string> &forms)
{
    marc::ParsedRecord parsed;
    for (std::size_t i = 0; i < records.size(); ++i) {
        marc::parse_record(records[i], parsed);
        if (names_isbn(parsed.record, forms))
            return i;
    }
    return 0;
}

} // namespace lorvane::targets
