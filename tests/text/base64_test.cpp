/*
 * Checks base64_encode, base64_decode and strip_trailing_zero_bytes. A table of encode cases
 * covers each amount of padding and binary input, and a named decode table shows how leniently
 * text is read: breaks and spaces inside groups are dropped, a short unpadded group yields zero
 * bytes unless stripping is asked, and stray characters after whole groups are ignored. A seeded
 * random round trip covers sizes 0 to 69.
 */
#include <gtest/gtest.h>

#include <random>

#include "text/base64.h"

namespace lorvane {
namespace {

using namespace std::string_literals;

// One input with the exact text it must encode to.
struct EncodeCase {
    Bytes bytes;
    Text expected;
};

class Base64Encode : public testing::TestWithParam<EncodeCase> {};

TEST_P(Base64Encode, PadsToFourCharactersPerGroup)
{
    EXPECT_EQ(base64_encode(GetParam().bytes), GetParam().expected);
}

// Three bytes are 24 bits, four characters of 6 bits: "abc" takes no padding, "ab" leaves one "=",
// and "a" leaves two. The s suffix keeps the embedded zero byte, which a plain literal would end
// the string at.
INSTANTIATE_TEST_SUITE_P(Cases, Base64Encode,
                         testing::Values(EncodeCase{"abc", "YWJj"}, EncodeCase{"ab", "YWI="}, EncodeCase{"a", "YQ=="},
                                         EncodeCase{"", ""}, EncodeCase{"\xFF\xFE\xFD\0"s, "//79AA=="},
                                         EncodeCase{"\xD6\xD0\xCE\xC4", "1tDOxA=="}));

struct DecodeCase {
    const char *name;
    Text text;
    // When true, the decoder drops trailing zero bytes: "YQ" gives "a\0\0" without it and "a" with
    // it.
    bool strip;
    Bytes expected;
};

class Base64Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Base64Decode, DecodesLeniently)
{
    const DecodeCase &c = GetParam();
    EXPECT_EQ(base64_decode(c.text, c.strip), c.expected);
}

// Each case's name becomes the test's name through the lambda at the end, so a failure names its
// case.
INSTANTIATE_TEST_SUITE_P(Cases, Base64Decode,
                         testing::Values(DecodeCase{"full_group", "YWJj", false, "abc"},
                                         DecodeCase{"space_inside", "YW Jj", false, "abc"},
                                         DecodeCase{"crlf_inside", "YW\r\nJj", false, "abc"},
                                         DecodeCase{"full_width_space_inside", "YW\xA1\xA1Jj", false, "abc"},
                                         // The spaces go first, so a CR LF with spaces between them is a pair too.
                                         DecodeCase{"crlf_around_spaces", "YW\r \xA1\xA1\nJj", false, "abc"},
                                         DecodeCase{"padded_one_byte", "YQ==", false, "a"},
                                         DecodeCase{"padded_two_bytes", "YWI=", false, "ab"},
                                         DecodeCase{"unpadded_keeps_zero_bytes", "YQ", false, "a\0\0"s},
                                         DecodeCase{"unpadded_stripped", "YQ", true, "a"},
                                         DecodeCase{"strip_only_trailing_zeros", "AGEA", true, "\0a"s},
                                         DecodeCase{"empty", "", false, ""},
                                         DecodeCase{"only_spaces", "  \r\n", false, ""},
                                         DecodeCase{"several_groups", "YWJjZGVm", false, "abcdef"},
                                         DecodeCase{"binary", "//79AA==", false, "\xFF\xFE\xFD\0"s},
                                         // A stray character after complete groups adds nothing and takes nothing away.
                                         DecodeCase{"lone_lf_after_groups", "YWJj\n", false, "abc"},
                                         DecodeCase{"extra_padding_after_groups", "YWJj=", false, "abc"},
                                         DecodeCase{"lone_cr_stays_and_ends_its_group", "YQ\r=", false, "a"},
                                         // A line end after a padded last group changes nothing.
                                         DecodeCase{"padded_two_bytes_then_lf", "YWI=\n", false, "ab"},
                                         DecodeCase{"padded_one_byte_then_lf", "YQ==\n", false, "a"},
                                         DecodeCase{"padded_then_several_lf", "YQ==\n\n\n\n\n", false, "a"},
                                         DecodeCase{"padded_then_cr", "YWI=\r", false, "ab"}),
                         [](const testing::TestParamInfo<DecodeCase> &c) { return std::string(c.param.name); });

// A fixed seed makes any failure repeat, and 70 sizes cover every remainder modulo 3 many times.
// The one-argument call must keep any trailing zero bytes the random data itself ends with.
TEST(Base64, RoundTripsAnyBytes)
{
    std::mt19937 random(7);
    for (std::size_t size = 0; size < 70; ++size) {
        Bytes bytes(size, '\0');
        for (char &b : bytes)
            b = static_cast<char>(random() & 0xFF);
        EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes) << "size " << size;
    }
}

// Only zeros at the very end go: inner ones stay, and an all-zero string becomes empty.
TEST(Base64, StripsTrailingZeroBytes)
{
    EXPECT_EQ(strip_trailing_zero_bytes("a\0b\0\0"s), "a\0b"s);
    EXPECT_EQ(strip_trailing_zero_bytes("\0\0"s), "");
    EXPECT_EQ(strip_trailing_zero_bytes(""), "");
}

} // namespace
} // namespace lorvane
