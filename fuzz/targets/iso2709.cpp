// The service's ISO 2709 reader: a whole file of records split, each record's directory read,
// the subfields of every field, and the catalogue built over the file answering its own ISBNs.
#include "service/iso2709.h"
#include "fuzz/fuzz_input.h"
#include "service/catalogue.h"
#include "service/isbn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane::service;
    const std::string_view file(reinterpret_cast<const char *>(data), size);
    // Compares addresses, so a part passes only if it points into the file's own buffer; an empty
    // part passes wherever it points.
    const auto inside = [&file](std::string_view part) {
        return part.empty() || (part.data() >= file.data() && part.data() + part.size() <= file.data() + file.size());
    };

    // Each record, field and subfield must be a view into the input, so every check below runs on
    // pointers into file.
    for (const std::string_view record : iso2709::split_records(file)) {
        lorvane::fuzz::check(!record.empty() && inside(record), "a record is a part of the file");
        for (const iso2709::FieldView &field : iso2709::read_fields(record)) {
            lorvane::fuzz::check(inside(field.tag) && inside(field.data), "a field is a part of its record");
            // Besides plain codes, the field and record separator bytes are asked for as subfield
            // codes.
            for (const char code : {'a', 'b', 'd', '\x1F', '\x1E'})
                for (const std::string_view value : iso2709::subfield_values(field.data, code)) {
                    lorvane::fuzz::check(inside(value), "a subfield is a part of its field");
                    // The result is not kept: leading_isbn only has to survive every subfield
                    // value.
                    leading_isbn(value);
                }
        }
    }

    // The catalogue gets its own copy of the bytes.
    FileCatalogue catalogue{lorvane::Bytes(file)};
    // At most 8 sample ISBNs; each must be found again and already be in the form leading_isbn
    // returns.
    for (const std::string &isbn : catalogue.sample_isbns(8)) {
        const auto record = catalogue.find(isbn);
        lorvane::fuzz::check(record.has_value(), "a sample ISBN is found");
        lorvane::fuzz::check(leading_isbn(isbn) == isbn, "indexed in matching form");
    }
    return 0;
}
