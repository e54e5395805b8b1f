#include "worklist/isbn_check.h"

#include <cstddef>

#include "text/gbk_literal.h"

namespace lorvane {
namespace {

constexpr std::string_view kFullWidthSpace = "　"_gbk;

} // namespace

// One pass over the bytes, the sums of both forms kept as it goes (the import checks every line
// of files with a million of them): for ISBN-10 the sum of the running sums weighs the first
// digit 10 times and the last once; ISBN-13 weighs the digits 1, 3, 1, 3, ...
std::string_view isbn_note(std::string_view line)
{
    // The common line, thirteen digits and nothing else, without a branch per byte.
    if (line.size() == 13) {
        unsigned sum = 0;
        bool digits = true;
        for (std::size_t i = 0; i < 13; ++i) {
            const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(line[i])) - '0';
            digits &= digit <= 9;
            sum += (i % 2 == 0 ? 1u : 3u) * digit;
        }
        if (digits) {
            if (!line.starts_with("978") && !line.starts_with("979"))
                return kNotIsbnNote;
            return sum % 10 == 0 ? std::string_view{} : kCheckDigitNote;
        }
    }
    std::size_t count = 0; // characters that count (not hyphens or spaces)
    unsigned running = 0;  // ISBN-10: the digits so far
    unsigned sum10 = 0;    // ISBN-10: the running sums so far
    unsigned sum13 = 0;
    unsigned prefix = 0; // the first three digits
    bool x_last = false; // an X (or x) came, which only the tenth character may be
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '-' || c == ' ')
            continue;
        if (line.substr(i, kFullWidthSpace.size()) == kFullWidthSpace) {
            ++i;
            continue;
        }
        if (x_last || count == 13)
            return kNotIsbnNote;
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if ((c == 'X' || c == 'x') && count == 9) {
            digit = 10;
            x_last = true;
        } else {
            return kNotIsbnNote;
        }
        ++count;
        if (count <= 10) {
            running += digit;
            sum10 += running;
        }
        sum13 += (count % 2 == 1 ? 1u : 3u) * digit;
        if (count <= 3)
            prefix = prefix * 10 + digit;
    }
    if (count == 10)
        return sum10 % 11 == 0 ? std::string_view{} : kCheckDigitNote;
    if (count == 13 && !x_last && (prefix == 978 || prefix == 979))
        return sum13 % 10 == 0 ? std::string_view{} : kCheckDigitNote;
    return kNotIsbnNote;
}

} // namespace lorvane
