/*
 * Lookups over one parsed record. Each data field names its slice of the record's shared subfield
 * vector by a start index and a count. subfields() turns that slice into a span, which first_value
 * and values scan in order. find scans the fields in directory order for a tag, and
 * ParsedRecord::error joins the reading's problems into one text.
 */
#include "marc/record.h"

namespace lorvane::marc {

std::span<const Subfield> Record::subfields(const Field &field) const
{
    // A start at or past the end of the shared vector gives an empty span rather than a subspan
    // outside it.
    if (field.first_subfield >= all_subfields.size())
        return {};
    return std::span<const Subfield>(all_subfields).subspan(field.first_subfield, field.subfield_count);
}

const Field *Record::find(std::string_view tag) const
{
    // Tags are three bytes: compared byte by byte, without a library call per field.
    if (tag.size() != 3) {
        for (const Field &field : fields)
            if (field.tag == tag)
                return &field;
        return nullptr;
    }
    for (const Field &field : fields)
        if (field.tag.size() == 3 && field.tag[0] == tag[0] && field.tag[1] == tag[1] && field.tag[2] == tag[2])
            return &field;
    return nullptr;
}

std::string_view Record::first_value(const Field &field, char code) const
{
    for (const Subfield &subfield : subfields(field))
        if (subfield.code == code)
            return subfield.value;
    return {};
}

std::vector<std::string_view> Record::values(const Field &field, char code) const
{
    std::vector<std::string_view> found;
    for (const Subfield &subfield : subfields(field))
        if (subfield.code == code)
            found.push_back(subfield.value);
    return found;
}

std::string ParsedRecord::error() const
{
    std::string joined;
    for (const std::string &problem : problems) {
        if (!joined.empty())
            joined += "; ";
        joined += problem;
    }
    return joined;
}

} // namespace lorvane::marc
