/*
 * Checks the hash helpers against the standard digests of "abc" and of empty input.
 * crypto_hash_hex takes an algorithm id and a buffer length and returns uppercase hex. It returns
 * an empty Text when the buffer is too small, the length is zero or the id is not a supported
 * hash. md5_hex gives lowercase unless asked for uppercase, and can give a short form.
 */
#include <gtest/gtest.h>

#include "signin/digest.h"

namespace lorvane {
namespace {

struct HashCase {
    const char *name;
    unsigned algorithm;
    int length;
    Bytes bytes;
    Text expected;
};

class CryptoHash : public testing::TestWithParam<HashCase> {};

TEST_P(CryptoHash, GivesUpperCaseHex)
{
    const HashCase &c = GetParam();
    EXPECT_EQ(crypto_hash_hex(c.bytes, c.algorithm, c.length), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CryptoHash,
    testing::Values(
        HashCase{"md5", kAlgorithmMd5, 16, "abc", "900150983CD24FB0D6963F7D28E17F72"},
        HashCase{"md4", kAlgorithmMd4, 16, "abc", "A448017AAF21D8525FC10AE87AA6729D"},
        HashCase{"sha1", kAlgorithmSha1, 20, "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        HashCase{"sha256", kAlgorithmSha256, 32, "abc",
                 "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        HashCase{"sha384", kAlgorithmSha384, 48, "abc",
                 "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7"},
        HashCase{"sha512", kAlgorithmSha512, 64, "abc",
                 "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D"
                 "4423643CE80E2A9AC94FA54CA49F"},
        HashCase{"larger_buffer_gives_the_digest", kAlgorithmMd5, 64, "abc", "900150983CD24FB0D6963F7D28E17F72"},
        HashCase{"smaller_buffer_fails", kAlgorithmSha1, 16, "abc", ""},
        HashCase{"unknown_algorithm_md2", 0x8001, 16, "abc", ""}, HashCase{"not_a_hash_id", 0x6610, 16, "abc", ""},
        HashCase{"zero_length", kAlgorithmMd5, 0, "abc", ""}),
    [](const testing::TestParamInfo<HashCase> &c) { return std::string(c.param.name); });

TEST(Md5Hex, LowerCaseByDefaultWithUpperCaseAndShortForms)
{
    EXPECT_EQ(md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5_hex("", true), "D41D8CD98F00B204E9800998ECF8427E");
    // The short form is the middle 16 hex digits of the full MD5, characters 8 to 23: d41d8cd9 is
    // dropped from the front and ecf8427e from the back.
    EXPECT_EQ(md5_hex("", false, true), "8f00b204e9800998");
    EXPECT_EQ(md5_hex("", true, true), "8F00B204E9800998");
}

TEST(Md5Hex, HashesTheBytesAsTheyAre)
{
    // "中文" in GBK and a zero byte: no conversion, no terminator cut.
    EXPECT_EQ(md5_hex(std::string("\xD6\xD0\xCE\xC4\0", 5)), "226c9d9550e42876873844fd2203009a");
}

} // namespace
} // namespace lorvane
