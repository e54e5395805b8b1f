// The character set signs the reader counts in one run over a record's bytes, against the plain
// reading of their rule: character by character, with the strict UTF-8 decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marc/text_signs.h"

namespace lorvane::marc {
namespace {

TextSigns counted_one_by_one(std::string_view bytes)
{
    TextSigns signs;
    while (!bytes.empty()) {
        char32_t ignored = 0;
        const std::size_t length = utf8_length(bytes, ignored);
        signs.non_ascii |= static_cast<unsigned char>(bytes.front()) >= 0x80;
        signs.invalid_utf8 += length == 0;
        bytes.remove_prefix(length == 0 ? 1 : length);
    }
    return signs;
}

TEST(TextSigns, SequenceLengthByRangesAgreesWithTheDecoder)
{
    // Every lead and second byte, the edges of the continuation range after them, every cut.
    const std::vector<unsigned char> edges = {0x00, 0x1E, 0x1F, 0x41, 0x7F, 0x80, 0x8F,
                                              0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int first = 0x80; first <= 0xFF; ++first)
        for (int second = 0; second <= 0xFF; ++second)
            for (const unsigned char third : edges)
                for (const unsigned char fourth : edges) {
                    const std::string bytes = {static_cast<char>(first), static_cast<char>(second),
                                               static_cast<char>(third), static_cast<char>(fourth)};
                    for (std::size_t size = 1; size <= bytes.size(); ++size) {
                        const std::string_view part(bytes.data(), size);
                        char32_t ignored = 0;
                        ASSERT_EQ(utf8_sequence_length(part), utf8_length(part, ignored))
                            << std::hex << first << ' ' << second << ' ' << int{third} << ' ' << int{fourth}
                            << " cut to " << size;
                    }
                }
}

TEST(TextSigns, CountInOneRunMatchesCharacterByCharacter)
{
    // Each piece at every position of ASCII text of every length up to past the 32-byte steps,
    // so it meets each step's start, middle and end and the text's last bytes.
    const std::vector<std::string> pieces = {
        "\xC3\xA9",         // é
        "\xE4\xB8\xAD",     // 中 in UTF-8
        "\xF0\x9F\x98\x80", // four bytes
        "\xD6\xD0",         // 中 in GBK: a lead byte and a byte that cannot follow it
        "\xFF",
        "\xC3",             // cut
        "\xE4\xB8",         // cut
        "\xED\xA0\x80",     // a surrogate
        "\xC0\xAF",         // overlong
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xC3\xA9\xC3\xA9\xE4\xB8\xAD\xFF\xC3\xA9",
    };
    for (const std::string &piece : pieces)
        for (std::size_t size = 0; size <= 70; ++size)
            for (std::size_t at = 0; at <= size; ++at) {
                std::string text(size, 'a');
                text.insert(at, piece);
                TextSigns signs;
                count_text_signs(text, signs);
                const TextSigns expected = counted_one_by_one(text);
                ASSERT_EQ(signs.invalid_utf8, expected.invalid_utf8)
                    << "piece " << piece << " at " << at << " of " << size;
                ASSERT_EQ(signs.non_ascii, expected.non_ascii);
            }
    TextSigns ascii;
    count_text_signs(std::string(100, 'x'), ascii);
    EXPECT_FALSE(ascii.non_ascii);
    EXPECT_EQ(ascii.invalid_utf8, 0u);
}

} // namespace
} // namespace lorvane::marc
