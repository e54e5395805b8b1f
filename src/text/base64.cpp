#include "text/base64.h"

#include <array>

namespace lorvane {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kNotInAlphabet = 0xFF;

constexpr std::array<unsigned char, 256> make_values()
{
    std::array<unsigned char, 256> values{};
    values.fill(kNotInAlphabet);
    for (unsigned char i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}

constexpr std::array<unsigned char, 256> kValues = make_values();

// The text without its spaces (ASCII and full-width), then without its CR LF pairs: a CR LF
// that only meets once the spaces between them are gone is removed too.
Text without_spaces_and_line_breaks(std::string_view text)
{
    Text out;
    out.reserve(text.size());
    bool last_kept_is_cr = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = gbk_char_length(text, pos);
        const char c = text[pos];
        if (c == ' ' || (length == 2 && text.substr(pos, 2) == kIdeographicSpace)) {
            pos += length;
            continue;
        }
        if (c == '\n' && last_kept_is_cr) {
            out.pop_back();
            last_kept_is_cr = false;
            ++pos;
            continue;
        }
        out.append(text.data() + pos, length);
        last_kept_is_cr = c == '\r';
        pos += length;
    }
    return out;
}

bool needs_cleaning(std::string_view text)
{
    for (const char c : text)
        if (c == ' ' || c == '\n' || static_cast<unsigned char>(c) == 0xA1)
            return true;
    return false;
}

void append_group(Bytes &out, unsigned v1, unsigned v2, unsigned v3, unsigned v4)
{
    out.push_back(static_cast<char>((v1 << 2 | v2 >> 4) & 0xFF));
    out.push_back(static_cast<char>((v2 << 4 | v3 >> 2) & 0xFF));
    out.push_back(static_cast<char>((v3 << 6 | v4) & 0xFF));
}

} // namespace

Text base64_encode(std::string_view bytes)
{
    Text out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t full = bytes.size() / 3 * 3;
    for (std::size_t i = 0; i < full; i += 3) {
        const unsigned group = static_cast<unsigned>(in[i]) << 16 | static_cast<unsigned>(in[i + 1]) << 8 | in[i + 2];
        out.push_back(kAlphabet[group >> 18]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        out.push_back(kAlphabet[(group >> 6) & 0x3F]);
        out.push_back(kAlphabet[group & 0x3F]);
    }
    const std::size_t rest = bytes.size() - full;
    if (rest > 0) {
        const unsigned second = rest == 2 ? in[full + 1] : 0;
        const unsigned group = static_cast<unsigned>(in[full]) << 16 | second << 8;
        out.push_back(kAlphabet[group >> 18]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        out.push_back('=');
    }
    return out;
}

Bytes base64_decode(std::string_view text, bool strip_zero_bytes)
{
    Text cleaned;
    if (needs_cleaning(text)) {
        cleaned = without_spaces_and_line_breaks(text);
        text = cleaned;
    }
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    Bytes out;
    out.reserve((size + 3) / 4 * 3);
    int last_stop = 5;          // of the last group that carried anything
    std::size_t empty_tail = 0; // groups at the end that stopped at their first character
    for (std::size_t pos = 0; pos < size; pos += 4) {
        if (pos + 4 <= size) {
            const unsigned v1 = kValues[in[pos]], v2 = kValues[in[pos + 1]];
            const unsigned v3 = kValues[in[pos + 2]], v4 = kValues[in[pos + 3]];
            if ((v1 | v2 | v3 | v4) < 64) {
                append_group(out, v1, v2, v3, v4);
                last_stop = 5;
                empty_tail = 0;
                continue;
            }
        }
        // A group with a byte outside the alphabet, or one running past the end of the text.
        unsigned values[4] = {0, 0, 0, 0};
        int stop = 5;
        for (int k = 0; k < 4; ++k) {
            if (pos + static_cast<std::size_t>(k) >= size)
                continue; // past the end: value 0
            const unsigned value = kValues[in[pos + static_cast<std::size_t>(k)]];
            if (value == kNotInAlphabet) {
                stop = k + 1;
                break;
            }
            values[k] = value;
        }
        append_group(out, values[0], values[1], values[2], values[3]);
        if (stop == 1) {
            ++empty_tail;
        } else {
            last_stop = stop;
            empty_tail = 0;
        }
    }
    // Groups at the end that stopped at their first character (a line end after the padding)
    // carry nothing and never take bytes of the group before them; the last group that did
    // carry something and was short gives back its extra bytes: two characters one byte,
    // three characters two.
    out.resize(out.size() - 3 * empty_tail);
    if (last_stop < 5)
        out.erase(out.size() - static_cast<std::size_t>(5 - last_stop));
    return strip_zero_bytes ? strip_trailing_zero_bytes(out) : out;
}

Bytes strip_trailing_zero_bytes(std::string_view bytes)
{
    std::size_t size = bytes.size();
    while (size > 0 && bytes[size - 1] == '\0')
        --size;
    return Bytes(bytes.substr(0, size));
}

} // namespace lorvane
