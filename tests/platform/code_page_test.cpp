/*
 * Checks the code page 936 table from code_page_936_table and the convert_charset routine against
 * fixed cases. The table is indexed by a single byte or by lead << 8 | trail and holds a UTF-16
 * unit, with 0 where no character is defined. The parameterized cases all read one lazily built
 * copy of the table, and a plain test checks that the table was built at all. The conversion cases
 * compare the optional result of convert_charset, where nullopt marks a refused conversion.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/code_page.h"

namespace lorvane::platform {
namespace {

struct TableCase {
    const char *name;
    std::size_t index; // byte, or lead << 8 | trail
    char16_t unit;
};

class CodePage936 : public testing::TestWithParam<TableCase> {
protected:
    static const std::vector<char16_t> &table()
    {
        // Built once on first use and shared by every case. IsBuiltWithEveryIndex asserts
        // separately that the build succeeds.
        static const std::optional<std::vector<char16_t>> built = code_page_936_table();
        return *built;
    }
};

TEST(CodePage936Table, IsBuiltWithEveryIndex)
{
    const std::optional<std::vector<char16_t>> table = code_page_936_table();
    ASSERT_TRUE(table.has_value());
    // 65536 entries cover every 16-bit index, so any lead << 8 | trail pair, up to 0xFFFF, is in
    // range.
    EXPECT_EQ(table->size(), 65536u);
}

TEST_P(CodePage936, MapsTheCharacter)
{
    // The lookup uses the unchecked operator[]; every case index below is under 65536.
    EXPECT_EQ(table()[GetParam().index], GetParam().unit);
}

// Windows maps GBK's user-defined pairs to the private use area; iconv leaves them undefined.
#ifdef _WIN32
constexpr char16_t kUserDefinedA2A0 = 0xE585;
#else
constexpr char16_t kUserDefinedA2A0 = 0;
#endif

// Each case's name becomes its test name, so names must stay unique and use only letters, digits
// and underscores. In first_hanzi, 0xB0A1 is lead 0xB0 with trail 0xA1.
INSTANTIATE_TEST_SUITE_P(Cases, CodePage936,
                         testing::Values(TableCase{"first_hanzi", 0xB0A1, 0x554A},       // 啊
                                         TableCase{"shu", 0xCAE9, 0x4E66},               // 书
                                         TableCase{"ideographic_space", 0xA1A1, 0x3000}, //
                                         TableCase{"euro_single_byte", 0x80, 0x20AC},    // code page 936's 0x80
                                         TableCase{"last_gbk_pair", 0xFE4F, 0xFA29},     // 﨩
                                         TableCase{"undefined_single", 0xFF, 0},         // no character
                                         TableCase{"undefined_pair", 0x817F, 0},         // 0x7F is no trail byte
                                         TableCase{"user_defined_pair", 0xA2A0, kUserDefinedA2A0},
                                         TableCase{"ascii_not_in_table", 'A',
                                                   0}), // single bytes below 0x80 are the caller's
                         [](const testing::TestParamInfo<TableCase> &c) { return std::string(c.param.name); });

struct ConvertCase {
    const char *name;
    std::string input;
    std::string to;
    std::string from;
    // Each case below gives 1 here for a byte-charset source and 2 for a UTF-16LE source. In the
    // surrogate case, the four input bytes yield a single replacement.
    Unconvertible unconvertible;
    std::optional<std::string> expected;
};

class ConvertCharset : public testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertCharset, ConvertsOrReplacesWhatItCannot)
{
    const ConvertCase &c = GetParam();
    EXPECT_EQ(convert_charset(c.input, c.to, c.from, c.unconvertible), c.expected);
}

// In cp1252_to_utf16, byte 0x80 becomes U+20AC, written low byte first as AC 20 after the a and
// its zero byte. In utf16_lacking_in_cp1252, bytes 4E 66 form the unit 0x664E, which CP1252 lacks,
// so a ? comes before z. In bad_utf8_byte_replaced, the replacement bytes FD FF go into the
// UTF-16LE output as they stand.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertCharset,
    testing::Values(
        ConvertCase{"cp1252_to_utf16", "a\x80", "UTF-16LE", "CP1252", {1, "?"}, std::string("a\0\xAC\x20", 4)},
        ConvertCase{"big5_to_utf8", "\xAE\xD1", "UTF-8", "BIG5", {1, "?"}, std::string("\xE6\x9B\xB8")}, // 書
        ConvertCase{"utf16_lacking_in_cp1252",
                    std::string("\x4E\x66z\0", 4),
                    "CP1252",
                    "UTF-16LE",
                    {2, "?"},
                    std::string("?z")},
        ConvertCase{"lone_surrogate_pair_skipped_as_one",
                    std::string("\x3D\xD8\x00\xDE", 4),
                    "CP1252",
                    "UTF-16LE",
                    {2, "?"},
                    std::string("?")},
        ConvertCase{"bad_utf8_byte_replaced",
                    "a\xFF"
                    "b",
                    "UTF-16LE",
                    "UTF-8",
                    {1, "\xFD\xFF"},
                    std::string("a\0\xFD\xFF"
                                "b\0",
                                6)},
        ConvertCase{"unknown_name", "abc", "UTF-8", "NO-SUCH-CHARSET", {1, "?"}, std::nullopt}),
    [](const testing::TestParamInfo<ConvertCase> &c) { return std::string(c.param.name); });

} // namespace
} // namespace lorvane::platform
