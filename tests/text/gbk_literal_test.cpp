/*
 * Checks the compile-time _gbk literal operator. Each entry of its table must encode with the
 * runtime converter to the same bytes and decode back to the same code point. Static assertions
 * then show whole literals give the expected bytes with ASCII and control bytes passed through, as
 * a zero-terminated char array.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace lorvane {
namespace {

// Every character a text may use converts, at compile time, to the bytes the program's own
// converter gives it and back: so every text converts exactly.
TEST(GbkLiteral, EveryTableEntryIsTheConvertersOwn)
{
    // The converter's tables are loaded before append_gbk and the decode calls use them.
    gbk::load_tables();
    for (const auto &entry : gbk_literal_detail::kGbkLiteralTable) {
        Text bytes;
        gbk::append_gbk(bytes, entry.code_point);
        // A value above 0xFF is a two-byte code, high byte first; otherwise it is one byte.
        const Text expected = entry.gbk > 0xFF ? Text{static_cast<char>(entry.gbk >> 8), static_cast<char>(entry.gbk)}
                                               : Text(1, static_cast<char>(entry.gbk));
        EXPECT_EQ(bytes, expected) << "U+" << std::hex << static_cast<unsigned>(entry.code_point);
        const char32_t back = entry.gbk > 0xFF ? gbk::decode_pair(static_cast<unsigned char>(entry.gbk >> 8),
                                                                  static_cast<unsigned char>(entry.gbk))
                                               : gbk::decode_single(static_cast<unsigned char>(entry.gbk));
        EXPECT_EQ(back, entry.code_point) << "GBK " << std::hex << entry.gbk;
    }
}

TEST(GbkLiteral, IsTheTextsBytesWithAsciiAndControlsAsWritten)
{
    // Checked at compile time, so a wrong table entry fails the build, not just the test.
    static_assert(std::string_view("序号"_gbk) == "\xD0\xF2\xBA\xC5");
    static_assert(std::string_view("ISBN：\r\n\x1F"
                                   "a中"_gbk) == "ISBN\xA3\xBA\r\n\x1F"
                                                 "a\xD6\xD0");
    // Four GBK bytes plus the terminating zero make 5.
    static_assert(sizeof("定价"_gbk) == 5, "a zero-terminated array like any string literal");
    // The array decays to a pointer like any literal, and the zero terminator ends it at the right
    // place.
    const char *pointer = "未命中"_gbk;
    EXPECT_EQ(Text(pointer), "\xCE\xB4\xC3\xFC\xD6\xD0");
}

} // namespace
} // namespace lorvane
