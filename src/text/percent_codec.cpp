/*
 * Percent-encodes and decodes byte strings, optionally converting GBK to UTF-8 before encoding and
 * UTF-8 back to GBK after decoding. Encoding writes each byte not kept as an upper-case "%XX"
 * escape; decoding turns each valid escape back into one byte.
 */
#include "text/percent_codec.h"

#include "text/encoding.h"

namespace lorvane {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool is_safe(unsigned char c)
{
    return c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

Text percent_encode(std::string_view text, bool keep_safe, bool utf8_first)
{
    if (text.empty())
        return {};
    Text utf8;
    if (utf8_first) {
        utf8 = gbk_to_utf8(text);
        // `utf8` is declared outside the branch because `text` now views its bytes for the loop
        // below.
        text = utf8;
    }
    Text out;
    // Worst case: every byte becomes three characters.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (keep_safe && is_safe(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // High nibble, then low: byte 0xC4 gives "%C4".
            out.push_back(kHexDigits[c >> 4]);
            out.push_back(kHexDigits[c & 0x0F]);
        }
    }
    return out;
}

Text percent_decode(std::string_view text, bool utf8_after)
{
    Text out;
    out.resize(text.size());
    char *write = out.data();
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '%' && i + 2 < size) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                *write++ = static_cast<char>(high * 16 + low);
                // Skips the two hex digits just consumed.
                i += 2;
                continue;
            }
        }
        *write++ = text[i];
    }
    out.resize(static_cast<std::size_t>(write - out.data()));
    return utf8_after ? utf8_to_gbk(out) : out;
}

} // namespace lorvane
