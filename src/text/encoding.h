#pragma once
// Conversions between GBK, UTF-8 and UTF-16LE. None of them reports an error: bytes invalid
// in the source encoding become U+FFFD (see gbk::decode; invalid UTF-8 likewise, one U+FFFD per
// bad byte), and a character that the target GBK lacks becomes '?'.
#include "text/text.h"

#include <string_view>

namespace lorvane {

// Byte-order marks: the bytes a text file in these encodings may start with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeByteOrderMark = "\xFE\xFF";

inline constexpr int kCodePageAnsi = 0; // the system ANSI code page: GBK here
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageUtf8 = 65001;

// UTF-16LE code units of `text` (read up to its first zero byte), then at least one zero unit.
// The source is `code_page` when `use_code_page` is true, else UTF-8. Code pages other than
// GBK (0, 936) and UTF-8 (65001) are read through iconv's "CP<n>" (bytes it cannot read become
// U+FFFD); a code page iconv does not know gives no characters, only the zero unit.
Bytes multibyte_to_utf16(std::string_view text, int code_page, bool use_code_page);

// The text of zero-terminated UTF-16LE `utf16` in `code_page` when `use_code_page` is true,
// else in the system ANSI code page (GBK); cut at its first zero byte. A character the code page
// lacks becomes '?'; a code page iconv does not know gives empty text.
Text utf16_to_multibyte(std::string_view utf16, int code_page, bool use_code_page);

// GBK to UTF-8 and back, each up to the first zero byte of its input.
Text gbk_to_utf8(std::string_view gbk);
Text utf8_to_gbk(std::string_view utf8);

// Any character set iconv knows (name as a page declares it) to GBK; the input unchanged when
// iconv does not know the name.
Text charset_to_gbk(std::string_view bytes, std::string_view charset);

} // namespace lorvane
