/*
 * Implements the conversions with glibc iconv. The 936 table converts each single byte from 0x80
 * and each lead and trail pair in its own iconv call, resetting the converter before every call.
 * convert_charset runs iconv over the whole input, doubling the output buffer on E2BIG. It writes
 * the caller's replacement for each character that cannot be converted.
 */
#include "platform/code_page.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace lorvane::platform {
namespace {

// Closes an iconv converter when it goes out of scope.
class Converter {
public:
    // iconv_open returns (iconv_t)-1 on failure, which ok() tests before any use and before
    // closing.
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

char16_t convert_one(iconv_t cd, const char *bytes, std::size_t length)
{
    // The bytes are copied into a local array because iconv takes non-const input pointers.
    char in[2] = {bytes[0], length > 1 ? bytes[1] : '\0'};
    char out[8];
    char *in_ptr = in;
    char *out_ptr = out;
    std::size_t in_left = length;
    std::size_t out_left = sizeof out;
    // Null arguments reset the shift state, so nothing left from the previous call joins this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // The result is 0 unless all input was consumed and exactly one UTF-16 unit came out. An
    // error, an incomplete pair or a 4-byte surrogate pair all give 0.
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) || in_left != 0 ||
        sizeof out - out_left != 2)
        return 0;
    // UTF-16LE puts the low byte first: bytes 0x34 0x12 give 0x1234.
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
}

} // namespace

std::optional<std::vector<char16_t>> code_page_936_table()
{
    const Converter converter("UTF-16LE", "CP936");
    if (!converter.ok())
        return std::nullopt;
    // 65536 entries cover every lead << 8 | trail index. Single bytes sit at 0x80 to 0xFF, below
    // every pair index, because leads start at 0x81 and pairs therefore at 0x8140.
    std::vector<char16_t> table(65536, 0);
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char c = static_cast<char>(byte);
        table[static_cast<std::size_t>(byte)] = convert_one(converter.get(), &c, 1);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        // Trails from 0x40 to 0xFE are tried; every other index stays 0.
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            table[static_cast<std::size_t>(lead << 8 | trail)] = convert_one(converter.get(), pair, 2);
        }
    }
    return table;
}

std::optional<std::string> convert_charset(std::string_view input, const std::string &to, const std::string &from,
                                           Unconvertible unconvertible)
{
    const Converter converter(to.c_str(), from.c_str());
    if (!converter.ok())
        return std::nullopt;
    // Four bytes per input byte plus 16 is the first guess, and grow doubles the buffer when that
    // is not enough.
    std::string out(input.size() * 4 + 16, '\0');
    char *in_ptr = const_cast<char *>(input.data());
    std::size_t in_left = input.size();
    char *out_ptr = out.data();
    std::size_t out_left = out.size();
    // grow keeps the count of bytes already written and re-points out_ptr afterwards, since resize
    // may move the data.
    auto grow = [&out, &out_ptr, &out_left] {
        const std::size_t used = out.size() - out_left;
        out.resize(out.size() * 2);
        out_ptr = out.data() + used;
        out_left = out.size() - used;
    };
    while (in_left > 0) {
        // A call that does not return -1 has consumed all input, so the loop ends. On -1, errno
        // tells why.
        if (iconv(converter.get(), &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        // EILSEQ or EINVAL: skip the offending character, a surrogate pair as one.
        std::size_t skip = std::min(unconvertible.unit, in_left);
        // A UTF-16LE high surrogate (second byte D8 to DB) followed by a low one (DC to DF) is
        // skipped as one 4-byte character and gets one replacement.
        if (skip == 2 && in_left >= 4 && (static_cast<unsigned char>(in_ptr[1]) & 0xFC) == 0xD8 &&
            (static_cast<unsigned char>(in_ptr[3]) & 0xFC) == 0xDC)
            skip = 4;
        in_ptr += skip;
        in_left -= skip;
        // The buffer grows until the whole replacement fits.
        while (out_left < unconvertible.replacement.size())
            grow();
        out_ptr = std::copy(unconvertible.replacement.begin(), unconvertible.replacement.end(), out_ptr);
        out_left -= unconvertible.replacement.size();
    }
    // Trims the buffer to the bytes written.
    out.resize(out.size() - out_left);
    return out;
}

} // namespace lorvane::platform
