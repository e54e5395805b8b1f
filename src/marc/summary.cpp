#include "marc/summary.h"

#include <initializer_list>

namespace lorvane::marc {
namespace {

// A value without the ISBD punctuation and spaces that end it.
std::string_view without_trailing_punctuation(std::string_view value)
{
    const std::size_t last = value.find_last_not_of(" /:;,=");
    return last == std::string_view::npos ? std::string_view{} : value.substr(0, last + 1);
}

// Values of `code` joined by `separator`, each without trailing punctuation. MARC-8 values are
// decoded (into UTF-8) first: their escape sequences and EACC characters hold punctuation bytes,
// and each starts in MARC-8's default sets.
std::string joined(const Record &record, const Field &field, char code, std::string_view separator)
{
    std::string text;
    std::string decoded;
    for (std::string_view value : record.values(field, code)) {
        if (record.charset == Charset::Marc8) {
            decoded = convert_text(value, Charset::Marc8, Charset::Utf8);
            value = decoded;
        }
        const std::string_view part = without_trailing_punctuation(value);
        if (part.empty())
            continue;
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

// Parts joined with their separators, empty parts left out (no separator for them either).
std::string composed(std::initializer_list<std::pair<std::string_view, std::string>> parts)
{
    std::string text;
    for (const auto &[separator, part] : parts) {
        if (part.empty())
            continue;
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

// The first value of `code` in any field `tag` (a first 020 may hold only a cancelled $z).
std::string_view first_in_any(const Record &record, std::string_view tag, char code)
{
    for (const Field &field : record.fields)
        if (field.tag == tag)
            if (const std::string_view value = record.first_value(field, code); !value.empty())
                return value;
    return {};
}

struct RawSummary {
    std::string isbn, title, publication, price;
};

RawSummary unimarc_summary(const Record &record)
{
    RawSummary raw;
    raw.isbn = first_in_any(record, "010", 'a');
    raw.price = first_in_any(record, "010", 'd');
    if (const Field *title = record.find("200"))
        raw.title = composed({{"", joined(record, *title, 'a', " ; ")},
                              {" : ", joined(record, *title, 'e', " : ")},
                              {" / ", joined(record, *title, 'f', " ; ")}});
    const Field *publication = record.find("210");
    if (publication == nullptr)
        publication = record.find("214");
    if (publication != nullptr)
        raw.publication =
            composed({{"", joined(record, *publication, 'c', " ; ")}, {", ", joined(record, *publication, 'd', ", ")}});
    return raw;
}

RawSummary marc21_summary(const Record &record)
{
    RawSummary raw;
    raw.isbn = first_in_any(record, "020", 'a');
    raw.price = first_in_any(record, "020", 'c');
    if (const Field *title = record.find("245"))
        raw.title = composed({{"", joined(record, *title, 'a', " ; ")},
                              {" : ", joined(record, *title, 'b', " : ")},
                              {" / ", joined(record, *title, 'c', " ; ")}});
    const Field *publication = nullptr;
    for (const Field &field : record.fields)
        if (field.tag == "264" && field.indicators.size() == 2 && field.indicators[1] == '1') {
            publication = &field;
            break;
        }
    if (publication == nullptr)
        publication = record.find("260");
    if (publication != nullptr)
        raw.publication =
            composed({{"", joined(record, *publication, 'b', " ; ")}, {", ", joined(record, *publication, 'c', ", ")}});
    return raw;
}

} // namespace

Summary summarize(const Record &record, Charset form)
{
    const Charset charset = record.charset;
    const RawSummary raw = record.flavour == Flavour::Unimarc ? unimarc_summary(record) : marc21_summary(record);
    // Title and publication are joined from decoded values; ISBN and price are one value each.
    const Charset joined_charset = charset == Charset::Marc8 ? Charset::Utf8 : charset;
    return {convert_text(raw.isbn, charset, form), convert_text(raw.title, joined_charset, form),
            convert_text(raw.publication, joined_charset, form), convert_text(raw.price, charset, form)};
}

} // namespace lorvane::marc
