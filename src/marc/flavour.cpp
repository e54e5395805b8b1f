/*
 * Picks a record's flavour through a ladder of tests, each consulted only when the ones before it
 * leave the question open.
 */
#include "marc/flavour.h"

namespace lorvane::marc {

Flavour detect_flavour(const Record &record)
{
    const bool unimarc_title = record.find("200") != nullptr;
    const bool marc21_title = record.find("245") != nullptr;
    if (unimarc_title != marc21_title)
        return unimarc_title ? Flavour::Unimarc : Flavour::Marc21;
    // UNIMARC catalogues write an 008 too: it tells only where no title field does.
    if (!unimarc_title && record.find("008") != nullptr)
        return Flavour::Marc21;
    if (record.leader.size() == kLeaderSize) {
        if (record.leader[23] == ' ')
            return Flavour::Unimarc;
        if (record.leader[23] == '0')
            return Flavour::Marc21;
    }
    if (const Field *general = record.find("100")) {
        const std::string_view data = record.first_value(*general, 'a');
        // Only a 36-byte $a whose first eight bytes are digits passes: when every byte is a digit,
        // find_first_not_of returns npos, which is also >= 8.
        if (data.size() == 36 && data.find_first_not_of("0123456789") >= 8)
            return Flavour::Unimarc;
    }
    return Flavour::Marc21;
}

} // namespace lorvane::marc
