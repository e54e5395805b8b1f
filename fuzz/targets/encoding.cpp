// The conversions between GBK, UTF-8 and UTF-16 (and from a character set a page names), with
// the code page and the direction chosen by the input.
#include <algorithm>
#include <iterator>
#include <string>

#include "fuzz/fuzz_input.h"
#include "net/wide_bytes.h"
#include "text/encoding.h"

namespace {

// The code pages and character set names the program meets, and some it should survive.
constexpr int kCodePages[] = {
    lorvane::kCodePageAnsi, lorvane::kCodePageGbk, lorvane::kCodePageUtf8, 1252, 950, 54936, 12345};
constexpr std::string_view kCharsets[] = {"gbk", "gb2312", "utf-8", "UTF-8", "big5", "iso-8859-1", "utf-16", "gb18030"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    const std::uint8_t switches = input.byte();
    const int code_page = kCodePages[switches % std::size(kCodePages)];
    const bool use_code_page = (switches & 0x80) != 0;
    const std::string_view bytes = input.rest();

    const Text utf8 = gbk_to_utf8(bytes);
    fuzz::check(utf8.find('\0') == Text::npos, "gbk_to_utf8 stops at a zero byte");
    const Text gbk = utf8_to_gbk(bytes);
    fuzz::check(gbk.find('\0') == Text::npos, "utf8_to_gbk stops at a zero byte");
    utf8_to_gbk(utf8);

    const Bytes utf16 = multibyte_to_utf16(bytes, code_page, use_code_page);
    fuzz::check(utf16.size() >= 2 && utf16.size() % 2 == 0, "whole UTF-16 units and a zero unit");
    utf16_to_multibyte(utf16, code_page, use_code_page);
    // The bytes themselves as UTF-16, odd lengths and lone surrogates included.
    utf16_to_multibyte(bytes, code_page, use_code_page);

    const Bytes wide = to_wide_bytes(bytes, (switches & 0x40) != 0);
    fuzz::check(wide.size() % 2 == 0, "whole UTF-16 units");
    from_wide_bytes(wide);
    from_wide_bytes(bytes);

    // A character set a page declares: one the program knows, or the first line of the input.
    const std::string_view named = (switches & 0x20) != 0
                                       ? kCharsets[(switches >> 2) % std::size(kCharsets)]
                                       : bytes.substr(0, std::min<std::size_t>(bytes.find('\n'), 40));
    charset_to_gbk(bytes, named);
    return 0;
}
